#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "game/guide/GymCatalog.h"

namespace engine {
class Button;
class Component;
class PreferenceStore;
class SceneObject;
class World;
}  // namespace engine

class Client;
class Generator_Enemie;
class MoneyCollectible;
class PeopleBasics;
class PlayerBehaviour;
class PropManager;
class Qmanager;
class Tutorial;
class TutorialManager;
class WelcomeBack;

// What the autopilot reads of the game to decide, straight from the game's fields: the
// avatar's wallet, level and followers, the tutorial's current step, tired clients,
// uncollected bills, walkers in the street, the entrance and what the gym sells. It reads
// only; acting is the driver's.
class GymView {
public:
    // The tutorial's current step, as something to do.
    struct TutorialStep {
        enum class Kind { None, BringPeople, Spot, Buy, Punch, WaitForClient };
        Kind kind = Kind::None;
        glm::vec3 where{0.0f};
        int peopleWanted = 0;      // BringPeople: recruits still to count
        int item = -1;             // Buy: the catalog item
        Client* client = nullptr;  // Punch: the tired client
    };

    explicit GymView(engine::World& world);

    // Finds the scene's objects again after a load; false while the avatar is missing.
    bool Scan();

    const GymCatalog& catalog() const { return catalog_; }
    const engine::PreferenceStore& prefs() const;
    engine::World& world() const { return world_; }

    glm::vec3 avatarPosition() const;
    int money() const;
    int followers() const;
    int followerLimit() const;
    bool tutorialDone() const;
    // Kind::None once no step is left to follow.
    TutorialStep CurrentTutorialStep() const;

    Client* NearestTiredClient(const glm::vec3& from) const;
    static bool Punchable(const Client& client);
    // The nearest bill nobody has collected yet, and what all of them are worth.
    MoneyCollectible* NearestBill(const glm::vec3& from, int* valueOfAll) const;
    PeopleBasics* NearestWalker(const glm::vec3& from) const;
    // Free places in the reception queue; 0 without one.
    int receptionRoom() const;
    // People who stand in the reception queue now.
    int receptionQueued() const;

    // A point in the street before the entrance and one inside past it, where leading
    // followers makes them cross the entrance volume.
    bool Entrance(glm::vec3* outside, glm::vec3* inside) const;

    PropManager* props() const;
    WelcomeBack* welcomeBack() const { return welcomeBack_.get(); }
    // The button bound to `operation` on `target`, if the scene has one.
    engine::Button* ButtonFor(const engine::Component* target, const char* operation) const;
    // A button under `panel` that is not bound to `operation`.
    engine::Button* OtherButtonUnder(const engine::SceneObject* panel, const char* operation) const;

private:
    TutorialStep StepOf(const Tutorial& step) const;
    int ItemWhoseProps(const engine::SceneObject* props) const;
    int ItemSoldBy(const engine::Component* seller) const;

    engine::World& world_;
    GymCatalog catalog_;
    engine::Ref<PlayerBehaviour> avatar_;
    engine::Ref<TutorialManager> tutorialManager_;
    engine::Ref<PropManager> props_;
    engine::Ref<WelcomeBack> welcomeBack_;
    engine::Ref<engine::SceneObject> entrance_;
    std::vector<engine::Ref<Tutorial>> steps_;
    std::vector<engine::Ref<MoneyCollectible>> placedBills_;
    std::vector<engine::Ref<engine::Button>> buttons_;
};
