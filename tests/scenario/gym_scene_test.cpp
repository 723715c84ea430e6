/*
 * Opens the shipped scenes in a fresh session and checks that the gym is wired together and can be
 * played. The fixture opens the session; a test then steps the world until boot has handed over to
 * the gym, and lets time pass where spawners or people need it. Some tests inspect the scene's
 * objects and links, others push the joystick or let the autopilot play. Saved values have to be
 * written before the handover, so that the gym comes up with them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerArea.h"
#include "game/core/SavedKeys.h"
#include "game/flow/LevelGameManager.h"
#include "game/people/AllQueues.h"
#include "game/people/GroceryManager.h"
#include "game/people/GymRoomManager.h"
#include "game/people/LockerManager.h"
#include "game/people/PeopleBasics.h"
#include "game/people/ReceptionManager.h"
#include "game/player/Joystick_Inputs.h"
#include "game/player/Player_Basics.h"
#include "game/stations/GymEquipment.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialCompleteStatus.h"
#include "game/tutorial/TutorialManager.h"
#include "sim/Autopilot.h"
#include "sim/GameSession.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGymScene = 1;
constexpr int kReceptionQueue = 2;

// The shipped scenes in a fresh session (a memory save), opened and checked.
class GymScene : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = std::make_unique<GameSession>(SessionOptions{.fresh = true});
        std::string error;
        ASSERT_TRUE(session_->Open(&error)) << error;
    }

    engine::World& world() { return session_->world(); }
    engine::PreferenceStore& save() { return session_->store(); }

    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            world().Frame(kFrame);
        }
    }
    // Boot hands over to the gym within its first frames.
    void RunUntilGym() {
        // Stops at the first frame that has the gym active, so time a test runs afterwards counts
        // from the gym's arrival.
        for (int frame = 0; frame < 5 && world().activeSceneIndex() != kGymScene; ++frame) {
            world().Frame(kFrame);
        }
        ASSERT_EQ(world().activeSceneIndex(), kGymScene);
    }

    // Hidden objects too: the scene keeps most rooms hidden until they are bought.
    engine::SceneObject* Named(const std::string& name) const {
        // Gives the first object with that name, or null when there is none, so callers check the
        // result before using it.
        for (const auto& object : session_->world().objects()) {
            if (object->name() == name) {
                return object.get();
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> AllOf() const {
        // Walks the world's whole object list, so parts in rooms still hidden are found as well.
        // An object that carries several T adds each of them.
        std::vector<T*> found;
        for (const auto& object : session_->world().objects()) {
            for (T* each : object->GetComponents<T>()) {
                found.push_back(each);
            }
        }
        return found;
    }

    std::unique_ptr<GameSession> session_;
};

TEST_F(GymScene, BootHandsOverToAGymThatHasEverythingItsPartsLookFor) {
    RunUntilGym();
    // The handover alone isn't enough: the spawners need a moment before the street has the people
    // checked at the end.
    Run(0.5f);

    EXPECT_EQ(world().FindObjectsWithTag("Player").size(), 1u);
    EXPECT_NE(world().FindWithTag("MainCamera"), nullptr);
    EXPECT_NE(world().FindWithTag("Joystick"), nullptr);
    EXPECT_NE(world().FindWithTag("EndFollow"), nullptr);
    EXPECT_EQ(world().FindObjectsWithTag("EndOfStreet").size(), 2u);
    AllQueues* queues = AllQueues::Instance();
    ASSERT_NE(queues, nullptr);
    for (int id : {2, 3, 4}) {
        EXPECT_NE(queues->GetQueue(id), nullptr) << "queue " << id;
    }
    EXPECT_TRUE(AllOf<::GameManager>().empty()) << "the level screen belongs to no gym";
    EXPECT_FALSE(world().FindObjectsWithTag("People").empty()) << "the spawners' first waves";
}

TEST_F(GymScene, EveryControlCallsSomething) {
    RunUntilGym();
    // Includes buttons on hidden panels, which would otherwise show a missing action only once a
    // player opened them.
    for (const engine::Button* button : AllOf<engine::Button>()) {
        EXPECT_TRUE(button->onClick.valid()) << button->gameObject().name() << " does nothing";
    }
    const std::vector<engine::PointerArea*> areas = AllOf<engine::PointerArea>();
    ASSERT_EQ(areas.size(), 1u) << "the joystick's touch area";
    EXPECT_TRUE(areas[0]->onDown.valid() && areas[0]->onDrag.valid() && areas[0]->onUp.valid());
}

// A step that is gone before its next one shows breaks the chain, so each must wait for
// its successor.
TEST_F(GymScene, TutorialStepsFollowEachOtherInNumberOrder) {
    RunUntilGym();
    const char* const steps[] = {"Tutorial 2 - Register", "Tutorial 3 - Buy locker",
                                 "Tutorial 4 - buy gym",  "Tutorial 5 - punch lazy",
                                 "Tutorial 6 - buy gym",  "Tutorial 7 - complete"};
    const std::vector<TutorialManager*> managers = AllOf<TutorialManager>();
    ASSERT_EQ(managers.size(), 1u);
    // Walks the chain by its links while the names give the order. The manager points to step 2,
    // and from there each step's own link must be the object that carries the next name.
    engine::SceneObject* expected = managers[0]->nextTutorial.get();
    for (const char* name : steps) {
        engine::SceneObject* object = Named(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object, expected) << name << " is not the next step";
        const Tutorial* tutorial = object->GetComponent<Tutorial>();
        ASSERT_NE(tutorial, nullptr) << name;
        // Equal times pass too; what must not happen is that the step goes before its successor is
        // shown.
        EXPECT_GE(tutorial->timeToDestroy, tutorial->timeToActive) << name;
        expected = tutorial->nextTutorialToActive.get();
    }
    // After the loop this holds what step 7 links to, which must be the finished state and not
    // another step.
    ASSERT_NE(expected, nullptr) << "the last step shows the finished state";
    EXPECT_NE(expected->GetComponent<TutorialCompleteStatus>(), nullptr);
}

// What a save has bought decides which rooms come up and how many stations their
// dispatchers hold: every room's activation has to reach its stations.
struct SavedGym {
    const char* name;
    // Preference keys with the values to write before the gym loads. The counts below are the
    // stations expected to register, including those not yet usable.
    std::vector<std::pair<const char*, int>> counters;
    size_t desks;
    size_t lockers;
    size_t equipment;
    size_t groceries;
};

class SavedGymScene : public GymScene, public ::testing::WithParamInterface<SavedGym> {};

TEST_P(SavedGymScene, ComesUpWithEveryBoughtRoomsStationsRegistered) {
    const SavedGym& saved = GetParam();
    // The session is open but the gym isn't active yet, so the rooms find these values when they
    // come up. Written after the handover, they would come too late to decide what the gym starts
    // with.
    save().SetInt(SavedKeys::kTutorialDone, 1);
    for (const auto& [key, value] : saved.counters) {
        save().SetInt(key, value);
    }
    RunUntilGym();
    Run(1.0f);

    for (const char* room : {"Reception (main)", "Locker room (main)", "Gym room (main)"}) {
        engine::SceneObject* object = Named(room);
        ASSERT_NE(object, nullptr) << room;
        EXPECT_TRUE(object->activeInHierarchy()) << room;
    }
    // With the tutorial marked done, no step may show, although the step objects can still be in
    // the scene.
    for (const Tutorial* step : AllOf<Tutorial>()) {
        EXPECT_FALSE(step->gameObject().activeInHierarchy()) << step->gameObject().name();
    }
    for (const char* pad : {"Reception upgrade pad", "Locker upgrade pad"}) {
        engine::SceneObject* object = Named(pad);
        ASSERT_NE(object, nullptr) << pad;
        EXPECT_TRUE(object->activeInHierarchy()) << pad;
    }
    ReceptionManager* reception = ReceptionManager::Instance();
    LockerManager* lockers = LockerManager::Instance();
    GymRoomManager* gym = GymRoomManager::Instance();
    GroceryManager* grocery = GroceryManager::Instance();
    ASSERT_TRUE(reception && lockers && gym && grocery);
    EXPECT_EQ(reception->receptions.size(), saved.desks);
    EXPECT_EQ(lockers->lockers.size(), saved.lockers);
    EXPECT_TRUE(lockers->canGoToLocker);
    EXPECT_EQ(gym->gymEquipments.size(), saved.equipment);
    // The gym takes clients only if equipment has registered, so a save with none must leave this
    // false.
    EXPECT_EQ(gym->canGoGym, saved.equipment > 0);
    EXPECT_EQ(grocery->grosseries.size(), saved.groceries);
    // The desk and the lockers kept for the capacity upgrades hide themselves.
    EXPECT_EQ(reception->GetAvaliableReceptionAmount(), static_cast<int>(saved.desks) - 1);
    // Hidden stations stay registered but don't count as available. The tutorial rooms have 2
    // desks and 4 lockers, of which 1 and 2 are available; with every room it is 5 of 6 and 5 of
    // 7.
    EXPECT_EQ(lockers->GetAvaliableLockerAmount(), static_cast<int>(saved.lockers) - 2);
    // Registered doesn't mean usable here either: of the 4 or 12 machines, one is available at the
    // start.
    if (saved.equipment > 0) {
        EXPECT_EQ(gym->GetAvaliableGymEquipamentAmount(), 1) << "the room comes with its treadmill";
    }
}

// The numbers after the counters are desks, lockers, equipment and groceries, so the first save
// expects 2, 4, 4 and 0. The case name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(
    Saves, SavedGymScene,
    ::testing::Values(SavedGym{"TutorialRooms", {{SavedKeys::kIsGym, 1}}, 2, 4, 4, 0},
                      SavedGym{"EveryRoom",
                               {{SavedKeys::kIsGym, 3},
                                {SavedKeys::kIsLocker, 1},
                                {SavedKeys::kIsGrocery, 1},
                                {SavedKeys::kLeftSide, 1},
                                {SavedKeys::kRightSide, 1}},
                               6,
                               7,
                               12,
                               2}),
    [](const ::testing::TestParamInfo<SavedGym>& info) { return std::string(info.param.name); });

// The avatar waits on the pavement for passers-by, then leads them through the entrance.
TEST_F(GymScene, PassersByFollowTheAvatarIntoTheReceptionQueue) {
    RunUntilGym();
    Player_Basics* avatar = world().FindObjectOfType<Player_Basics>();
    Joystick_Inputs* stick = world().FindObjectOfType<Joystick_Inputs>();
    ASSERT_TRUE(avatar && stick);

    constexpr float kWaitOnStreet = 60.0f;
    constexpr float kWalkIn = 30.0f;
    constexpr float kInsideZ = -36.0f;
    float waited = 0.0f;
    // Three followers end the wait early, but one is enough to go on, so a thin stream of
    // passers-by doesn't fail the test.
    while (avatar->peoplesFollowing < 3 && waited < kWaitOnStreet) {
        world().Frame(kFrame);
        waited += kFrame;
    }
    ASSERT_GE(avatar->peoplesFollowing, 1) << "nobody passed within sight";

    int queued = 0;
    for (float t = 0.0f; t < kWalkIn && queued == 0; t += kFrame) {
        // The avatar is pushed toward +z until it reaches -36, then let go, so it stands inside
        // while the followers go on to the queue.
        const bool inside = avatar->transform().position().z >= kInsideZ;
        stick->JoystickVec = inside ? glm::vec2(0.0f) : glm::vec2(0.0f, 1.0f);
        world().Frame(kFrame);
        // Counted afresh in every frame, so the result is the number of people in line at that
        // moment and not a running total. The loop ends at the first one.
        queued = 0;
        for (const PeopleBasics* person : world().FindObjectsOfType<PeopleBasics>()) {
            // Both are needed: myNumber says which queue the person belongs to, and a qpos of 1 or
            // more that it has a place in it.
            queued += person->myNumber == kReceptionQueue && person->qpos >= 1 ? 1 : 0;
        }
    }
    EXPECT_GE(queued, 1) << "the followers never reached the reception queue";
    const std::vector<TutorialManager*> managers = AllOf<TutorialManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_GE(managers[0]->qtdPeopleGeted, 1) << "the tutorial counts the recruits";
}

// A new player reads the first banner with the avatar standing on the pavement. The
// passers-by within sight still follow it, but the street around it stays a street: at
// no moment do more than a few people who are not its followers walk close by.
TEST_F(GymScene, TheStreetAroundAnIdleAvatarIsNoCrowd) {
    RunUntilGym();
    const Player_Basics* avatar = world().FindObjectOfType<Player_Basics>();
    ASSERT_NE(avatar, nullptr);
    constexpr float kNear = 8.0f;
    constexpr int kMostPassersBy = 7;
    int mostPassersBy = 0;
    // Looks twice a second for two minutes, 240 times in all, and keeps the highest count, so one
    // crowded moment is enough to fail.
    for (float t = 0.0f; t < 120.0f; t += 0.5f) {
        Run(0.5f);
        const glm::vec3 at = avatar->transform().position();
        int passersBy = 0;
        for (const PeopleBasics* person : world().FindObjectsOfType<PeopleBasics>()) {
            const glm::vec3 offset = person->transform().position() - at;
            // Distance on the ground only; a difference in height doesn't make a person any
            // farther away. Followers are left out because the avatar is meant to gather them.
            const bool near = glm::length(glm::vec2(offset.x, offset.z)) < kNear;
            passersBy += near && !person->following ? 1 : 0;
        }
        mostPassersBy = std::max(mostPassersBy, passersBy);
    }
    EXPECT_LE(mostPassersBy, kMostPassersBy);
    const std::vector<TutorialManager*> managers = AllOf<TutorialManager>();
    ASSERT_EQ(managers.size(), 1u);
    // The other side of the limit: a street emptied to pass the crowd check would leave the first
    // step short of its recruits.
    EXPECT_EQ(managers[0]->qtdPeopleGeted, managers[0]->maxPeopleGeted)
        << "the first step's recruits still come from the street";
}

// The autopilot plays through the controls only, so finishing the tutorial proves every
// step, pad and room of the chain can be reached and paid in the shipped layout.
TEST_F(GymScene, APlayerFinishesTheTutorialWithinEightMinutes) {
    RunUntilGym();
    engine::SceneObject* lastPurchase = Named("Tutorial 6 - buy gym");
    ASSERT_NE(lastPurchase, nullptr);
    // Fetched before play starts, because the step that refers to the machine may be gone by the
    // time the tutorial ends.
    const engine::Ref<GymEquipment> equipment = lastPurchase->GetComponent<Tutorial>()->gymRef;
    ASSERT_NE(equipment.get(), nullptr);

    Autopilot pilot(world(), /*watchAds=*/true);
    constexpr float kLimit = 480.0f;
    // The eight minutes are counted from the gym's arrival. The loop also ends on the saved flag,
    // so the checks below see the state right after the tutorial.
    for (float t = 0.0f; t < kLimit && save().GetInt(SavedKeys::kTutorialDone) != 1; t += kFrame) {
        pilot.BeforeFrame();
        world().Frame(kFrame);
    }
    EXPECT_EQ(save().GetInt(SavedKeys::kTutorialDone), 1);
    EXPECT_GE(save().GetInt(SavedKeys::kIsGym), 1);
    ASSERT_NE(equipment.get(), nullptr);
    EXPECT_TRUE(equipment->isPurchased);
    // The purchase must be in the save and not just on the object. The key joins the machine's
    // preference name with its index, so each index has its own entry.
    EXPECT_TRUE(save().HasKey(SavedKeys::IndexedKey(equipment->purchasedPref, equipment->index)));
    for (const char* room : {"Reception (main)", "Locker room (main)", "Gym room (main)"}) {
        engine::SceneObject* object = Named(room);
        ASSERT_NE(object, nullptr) << room;
        EXPECT_TRUE(object->activeInHierarchy()) << room;
    }
}

TEST_F(GymScene, AMinuteOfPlayLogsNoErrors) {
    // Starts before the handover, so errors logged while the gym comes up count too.
    engine::LogCapture log;
    RunUntilGym();
    Run(60.0f);
    for (const engine::LogLine& line : log.lines()) {
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
}

}  // namespace
