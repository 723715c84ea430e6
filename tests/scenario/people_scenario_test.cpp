#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "TestWorld.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLibrary.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/people/Qmanager.h"
#include "game/player/Joystick_Inputs.h"
#include "game/player/Player_Basics.h"
#include "game/stations/ReceptionDesk.h"

namespace {

// A reception desk reduced to what the reception queue drains into: once its client
// stands on the meeting spot it waits a second, then the client leaves the game.
class StandInDesk : public ReceptionDesk {
public:
    int served = 0;

    // The empty overrides keep ReceptionDesk's own start-up, update and trigger code from running,
    // so a client is served by the distance test in Update alone.
    void Awake() override {}
    void Start() override {}
    void Update() override {
        PeopleBasics* client = people.get();
        const engine::SceneObject* meet = waypointForMeet.get();
        if (!_inUse || client == nullptr || meet == nullptr) {
            return;
        }
        // Measured on the ground plane: a height difference between client and meeting spot
        // doesn't count as distance.
        const glm::vec3 offset = client->transform().position() - meet->transform().position();
        if (glm::length(glm::vec2(offset.x, offset.z)) > kArrived) {
            return;
        }
        // Time adds up over the frames spent within reach. The early returns above leave it as it
        // is, so a client who steps away and comes back resumes its wait.
        waited_ += time().deltaTime;
        if (waited_ >= kServiceTime) {
            world().Destroy(&client->gameObject());
            // The reference and _inUse are cleared in the same update, because the scenario
            // asserts after each frame that a desk is in use exactly when it holds a client.
            people.reset();
            _inUse = false;
            served += 1;
            waited_ = 0.0f;
        }
    }
    void OnTriggerEnter(engine::Collider&) override {}
    void OnTriggerExit(engine::Collider&) override {}

private:
    static constexpr float kArrived = 1.0f;
    static constexpr float kServiceTime = 1.0f;
    float waited_ = 0.0f;
};

}  // namespace

// The scene file supplies the desks: the test creates none in code, yet finds two after LoadScene.
// Registering the class and its meeting spot here is what lets scene data refer to them.
PUMPWICK_COMPONENT(StandInDesk,
                   [](auto& c) { c.field("waypointForMeet", &StandInDesk::waypointForMeet); })

namespace {

using testing_support::TestWorld;

constexpr int kReceptionQueue = 2;
constexpr int kSpawned = 20;
constexpr float kStreetZ = -50.0f;
constexpr float kInsideZ = -34.0f;
constexpr float kMaxWaitOnStreet = 6.0f;
constexpr float kHoldInside = 1.5f;
constexpr double kTimeLimit = 150.0;

// A file that can't be opened gives an empty string; nothing is reported here.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(PUMPWICK_SOURCE_DIR) + "/tests/fixtures/people/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The avatar's walk: wait on the street for followers, lead them through the entrance,
// wait for them to come in, go back out.
class AvatarScript {
public:
    AvatarScript(Player_Basics& avatar, Joystick_Inputs& stick) : avatar_(avatar), stick_(stick) {}

    // Call once per frame, before the world steps. A phase change takes effect on the stick at the
    // next call, since the stick is set before the test for leaving the phase.
    void Drive(float dt) {
        const float z = avatar_.transform().position().z;
        phaseTime_ += dt;
        switch (phase_) {
            case Phase::Waiting:
                stick_.JoystickVec = glm::vec2(0.0f);
                // A full group leaves at once, a partial one after 6 seconds, and with no
                // followers the avatar stays. The clock runs from the start of the phase, not from
                // the first follower: someone who joins at 8 seconds sets it off on the next call.
                if (avatar_.peoplesFollowing >= avatar_.maxNumOfpeoplesFollowing ||
                    (avatar_.peoplesFollowing > 0 && phaseTime_ > kMaxWaitOnStreet)) {
                    Enter(Phase::GoingIn);
                }
                break;
            case Phase::GoingIn:
                stick_.JoystickVec = glm::vec2(0.0f, 1.0f);
                if (z >= kInsideZ) {
                    Enter(Phase::Holding);
                }
                break;
            case Phase::Holding:
                stick_.JoystickVec = glm::vec2(0.0f);
                if (phaseTime_ > kHoldInside) {
                    Enter(Phase::GoingOut);
                }
                break;
            case Phase::GoingOut:
                stick_.JoystickVec = glm::vec2(0.0f, -1.0f);
                if (z <= kStreetZ) {
                    Enter(Phase::Waiting);
                }
                break;
        }
    }

    int trips() const { return trips_; }

private:
    enum class Phase { Waiting, GoingIn, Holding, GoingOut };
    void Enter(Phase next) {
        trips_ += next == Phase::GoingIn ? 1 : 0;
        phase_ = next;
        // Restarting the clock makes the street and holding limits count from the change of phase.
        phaseTime_ = 0.0f;
    }

    Player_Basics& avatar_;
    Joystick_Inputs& stick_;
    Phase phase_ = Phase::Waiting;
    float phaseTime_ = 0.0f;
    int trips_ = 0;
};

// Everyone in the reception queue stands on a distinct spot, 1 to the queue's count.
::testing::AssertionResult QueueIsContiguous(const std::vector<PeopleBasics*>& people,
                                             const Qmanager& queue) {
    std::vector<int> spots;
    for (const PeopleBasics* person : people) {
        if (person->myNumber == kReceptionQueue) {
            spots.push_back(person->qpos);
        }
    }
    std::sort(spots.begin(), spots.end());
    for (size_t i = 0; i < spots.size(); ++i) {
        // After sorting, place i must hold spot i + 1, which catches gaps and duplicates alike: 1,
        // 3 fails at place 2, and 1, 2, 2 fails at place 3.
        if (spots[i] != static_cast<int>(i) + 1) {
            return ::testing::AssertionFailure() << "spot " << spots[i] << " at place " << i + 1;
        }
    }
    // Spots 1 to n can be in order while the queue's own counter has drifted, for example when
    // someone left without giving a spot back.
    if (static_cast<int>(spots.size()) != queue.currentSlots) {
        return ::testing::AssertionFailure()
               << spots.size() << " queued but " << queue.currentSlots << " spots handed out";
    }
    return ::testing::AssertionSuccess();
}

TEST(PeopleScenario, WalkersFollowTheAvatarInQueueUpAndDrainIntoTheDesks) {
    // Declared before the world, which is given its address, so that it is destroyed after it.
    engine::SceneLibrary library;
    std::vector<std::string> errors;
    ASSERT_TRUE(library.AddTemplateText("walker", ReadFixture("walker.json"),
                                        "tests/fixtures/people/walker.json", &errors));
    ASSERT_TRUE(library.AddSceneText(ReadFixture("street.json"),
                                     "tests/fixtures/people/street.json", &errors));
    ASSERT_TRUE(library.Check(&errors)) << (errors.empty() ? "" : errors.front());

    TestWorld world;
    world.SetSceneSource(&library);
    ASSERT_TRUE(world.LoadScene(0));
    Player_Basics* avatar = world.FindObjectOfType<Player_Basics>();
    Joystick_Inputs* stick = world.FindObjectOfType<Joystick_Inputs>();
    const Qmanager* queue = world.FindObjectOfType<Qmanager>();
    const PeopleManager* list = world.FindObjectOfType<PeopleManager>();
    const std::vector<StandInDesk*> desks = world.FindObjectsOfType<StandInDesk>();
    ASSERT_TRUE(avatar && stick && queue && list);
    ASSERT_EQ(desks.size(), 2u);

    AvatarScript script(*avatar, *stick);
    std::vector<engine::Ref<PeopleBasics>> seen;
    // Runs parallel to `seen`, index for index. A flag once set stays set, so people already
    // removed by a desk still count in the final comparison with `served`.
    std::vector<bool> queued;  // entered the gym
    int longestQueue = 0;
    // The body runs before the first test for emptiness, so people who appear in the first step
    // are counted. An empty street ends the loop, so a pause in spawning with nobody left would
    // leave `seen` short of kSpawned.
    do {
        script.Drive(TestWorld::kFrame);
        world.Step();

        const std::vector<PeopleBasics*> people = world.FindObjectsOfType<PeopleBasics>();
        int following = 0;
        for (PeopleBasics* person : people) {
            auto at = std::find(seen.begin(), seen.end(), person);
            if (at == seen.end()) {
                seen.emplace_back(person);
                queued.push_back(false);
                at = seen.end() - 1;
            }
            if (!person->runOnceT) {
                queued[static_cast<size_t>(at - seen.begin())] = true;
            }
            following += person->following ? 1 : 0;
        }
        ASSERT_TRUE(QueueIsContiguous(people, *queue)) << "at " << world.time().time << " s";
        longestQueue = std::max(longestQueue, queue->currentSlots);
        ASSERT_EQ(avatar->peoplesFollowing, following);
        for (const engine::Ref<PeopleBasics>& entry : list->peoples) {
            ASSERT_NE(entry.get(), nullptr) << "the people list kept a removed person";
        }
        for (const StandInDesk* desk : desks) {
            ASSERT_EQ(desk->_inUse, desk->people.get() != nullptr);
        }
    } while (world.time().time < kTimeLimit && !world.FindObjectsOfType<PeopleBasics>().empty());

    EXPECT_TRUE(world.FindObjectsOfType<PeopleBasics>().empty())
        << "someone is stuck after " << world.time().time << " s";
    EXPECT_EQ(static_cast<int>(seen.size()), kSpawned);
    EXPECT_TRUE(list->peoples.empty());
    const int served = desks[0]->served + desks[1]->served;
    // Ties the two ends together: a person who queued but vanished without service, or was served
    // without queueing, makes the numbers differ.
    EXPECT_EQ(served, static_cast<int>(std::count(queued.begin(), queued.end(), true)))
        << "everyone who queued was served";
    EXPECT_GE(served, avatar->maxNumOfpeoplesFollowing) << "at least one full group came in";
    EXPECT_GE(longestQueue, 3) << "people waited in line, not only at the desks";
    EXPECT_EQ(avatar->peoplesFollowing, 0);
    EXPECT_EQ(queue->currentSlots, 0);
}

}  // namespace
