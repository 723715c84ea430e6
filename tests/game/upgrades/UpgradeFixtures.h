#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "GameFixtures.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/boosts/PropManager.h"
#include "game/people/Qmanager.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"
#include "game/upgrades/UpgradeLadder.h"

// Small pieces the upgrade tests build their worlds from: the avatar and the popup, panel
// rows with their level balls, and pad objects with a trigger volume.
namespace upgrade_fixtures {

// Frames of exactly one physics step, so a step onto a pad is felt in the same frame.
constexpr float kStep = 0.02f;
// Where the avatar waits when it stands on no pad.
const glm::vec3 kAway{50.0f, 0.0f, 50.0f};
// The colour the scene gives a ball not bought yet.
constexpr engine::Color kSceneBallColour{90, 90, 90, 255};

inline int FramesFor(double seconds) {
    return static_cast<int>(seconds / kStep + 0.5);
}

// One row of a panel: price label, buy button, and a ball parent with its balls.
struct Row {
    engine::Text* label = nullptr;
    engine::Button* button = nullptr;
    engine::SceneObject* balls = nullptr;
};

inline Row BuildRow(engine::World& world, engine::SceneObject& panel, int ballCount) {
    Row row;
    engine::SceneObject* object = world.CreateObject("row", &panel.transform());
    row.button = object->AddComponent<engine::Button>();
    row.label = world.CreateObject("price", &object->transform())->AddComponent<engine::Text>();
    row.balls = world.CreateObject("balls", &object->transform());
    for (int i = 0; i < ballCount; ++i) {
        engine::SceneObject* ball = world.CreateObject("ball", &row.balls->transform());
        ball->AddComponent<engine::Image>()->color = kSceneBallColour;
    }
    return row;
}

// One letter per ball, in order: X in the bought colour, '.' in any other.
inline std::string Balls(const engine::SceneObject& parent) {
    std::string pattern;
    for (const engine::Transform* child : parent.transform().children()) {
        const engine::Image* image = child->gameObject().GetComponent<engine::Image>();
        const bool bought = image != nullptr && image->color == UpgradeLadder::kBoughtBallColour;
        pattern += bought ? 'X' : '.';
    }
    return pattern;
}

inline std::string Balls(const Row& row) {
    return Balls(*row.balls);
}

// The avatar (wallet, level, a body the pads feel) away from every pad, and the boost
// manager with its add-money popup hidden.
struct Hub {
    testing_support::Avatar avatar;
    PropManager* boosts = nullptr;
    engine::SceneObject* popup = nullptr;

    // The wallet restores its balance in its start; tests set it after the first frame.
    void SetWallet(int money) const { avatar.money->currentMoney = money; }
    int wallet() const { return avatar.money->currentMoney; }
    bool popupShown() const { return popup->activeSelf(); }
    void HidePopup() const { popup->SetActive(false); }
    void StandOn(const engine::SceneObject& pad) const {
        avatar.object->transform().SetPosition(pad.transform().position());
    }
    void StepOff() const { avatar.object->transform().SetPosition(kAway); }
};

inline Hub BuildHub(engine::World& world) {
    Hub hub;
    testing_support::AvatarOptions options;
    options.withLevel = true;
    options.show = false;
    hub.avatar = testing_support::BuildAvatar(world, options);
    hub.avatar.object->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
    hub.avatar.object->transform().SetPosition(kAway);
    hub.avatar.object->SetActive(true);
    hub.boosts = testing_support::BuildPropManager(world);
    hub.popup = world.CreateObject("add money popup");
    hub.popup->SetActive(false);
    hub.boosts->AddMoneyPup = hub.popup;
    return hub;
}

// A hidden object with a trigger volume, for a pad to be added to and shown.
inline engine::SceneObject* BuildPadObject(engine::World& world, const std::string& name,
                                           engine::Transform* parent = nullptr) {
    engine::SceneObject* object = world.CreateObject(name, parent);
    object->SetActive(false);
    auto* volume = object->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    volume->size = glm::vec3(2.0f);
    return object;
}

// A hidden screen panel.
inline engine::SceneObject* BuildPanel(engine::World& world, const std::string& name) {
    engine::SceneObject* panel = world.CreateObject(name);
    panel->SetActive(false);
    return panel;
}

inline engine::Slider* BuildSlider(engine::World& world, engine::SceneObject& pad) {
    return world.CreateObject("open slider", &pad.transform())->AddComponent<engine::Slider>();
}

// A desk of the given counter, shown; one not bought hides itself at its start.
inline ReceptionDesk* BuildDesk(engine::World& world, int counter, int indexReception,
                                bool startBought, float timeToUpgrade = 5.0f) {
    engine::SceneObject* object = world.CreateObject("desk");
    object->SetActive(false);
    object->transform().SetPosition(glm::vec3(0.0f, 0.0f, 10.0f + 3.0f * indexReception));
    object->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* desk = object->AddComponent<ReceptionDesk>();
    desk->myNumber = counter;
    desk->indexReception = indexReception;
    desk->startBought = startBought;
    desk->timeToUpgrade = timeToUpgrade;
    object->SetActive(true);
    return desk;
}

// A locker of the given room, shown; one not bought hides itself at its start.
inline Locker* BuildLocker(engine::World& world, int room, int indexLocker, bool startBought,
                           float timeToFinish = 4.0f) {
    engine::SceneObject* object = world.CreateObject("locker");
    object->SetActive(false);
    object->transform().SetPosition(glm::vec3(10.0f, 0.0f, 10.0f + 3.0f * indexLocker));
    object->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* locker = object->AddComponent<Locker>();
    locker->myNumber = room;
    locker->indexLocker = indexLocker;
    locker->startBought = startBought;
    locker->timeToFinish = timeToFinish;
    object->SetActive(true);
    return locker;
}

// A queue of the given id and length, its spots running along x from `start`.
inline Qmanager* BuildQueue(engine::World& world, int id, int slots,
                            const glm::vec3& start = glm::vec3(0.0f, 0.0f, -40.0f)) {
    engine::SceneObject* object = world.CreateObject("queue " + std::to_string(id));
    object->SetActive(false);
    object->SetTag("Queue");
    engine::SceneObject* marker = world.CreateObject("tail");
    marker->transform().SetPosition(start);
    auto* queue = object->AddComponent<Qmanager>();
    queue->myNumber = static_cast<float>(id);
    queue->myPos = marker;
    queue->myDir = glm::vec3(1.0f, 0.0f, 0.0f);
    queue->slots = slots;
    object->SetActive(true);
    return queue;
}

}  // namespace upgrade_fixtures
