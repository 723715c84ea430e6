/*
 * Runs InvariantWatch over a small world with a floor and a few people, and checks what it reports
 * as stuck and what it leaves alone. WatchedGym builds the world, scans it once and then asks the
 * watch at intervals while the clock runs. Stations have to be set up before the first run, since
 * the scan isn't repeated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/nav/NavBox.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/stations/GymEquipment.h"
#include "sim/InvariantWatch.h"

namespace {

using testing_support::TestWorld;

// The walkable top lies at y = 0, and every destination used below is within its 30 units to each
// side.
const engine::NavBox kFloor{{-30.0f, -0.5f, -30.0f}, {30.0f, 0.0f, 30.0f}, true};

// A floor, the people list, and people who want to go somewhere.
class WatchedGym {
public:
    WatchedGym() {
        world.GetService<engine::NavigationService>().Rebuild({kFloor});
        world.CreateObject("People")->AddComponent<PeopleManager>();
    }

    // A person heading for `to` at `speed` (0: it cannot move at all).
    PeopleBasics* AddPerson(const std::string& name, float speed, const glm::vec3& to) {
        // Created hidden so that the speed is set and both components are there before the object
        // becomes active. The step after that lets the person start up before it gets a
        // destination.
        engine::SceneObject* object = world.CreateHidden(name);
        auto* agent = object->AddComponent<engine::NavMeshAgent>();
        agent->speed = speed;
        auto* person = object->AddComponent<PeopleBasics>();
        object->SetActive(true);
        world.Step();
        agent->SetDestination(to);
        return person;
    }

    // Runs the clock to `seconds` as the headless runner does, looking once a second.
    std::vector<std::string> RunFor(double seconds) {
        // The argument is a reading of the world clock, so a second call carries on where the
        // first stopped. Each call returns just its own reports.
        std::vector<std::string> breaks;
        if (!scanned_) {
            watch.Scan(world);
            scanned_ = true;
        }
        for (int frame = 1; world.time().time < seconds; ++frame) {
            world.Step();
            if (frame % 60 == 0) {
                watch.Check(world.time().time, &breaks);
            }
        }
        return breaks;
    }

    TestWorld world;
    InvariantWatch watch;

private:
    bool scanned_ = false;
};

TEST(InvariantWatch, ReportsAWalkerThatMakesNoHeadwayForTwoMinutes) {
    WatchedGym gym;
    gym.AddPerson("Stuck", 0.0f, {20.0f, 0.0f, 0.0f});
    // Five seconds short of the limit nothing may be reported yet. The next call adds ten seconds
    // on the same clock, and the report must fall within them.
    EXPECT_TRUE(gym.RunFor(InvariantWatch::kLimitSeconds - 5.0).empty());
    const std::vector<std::string> breaks = gym.RunFor(InvariantWatch::kLimitSeconds + 5.0);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_NE(breaks[0].find("Stuck"), std::string::npos) << breaks[0];
    EXPECT_EQ(gym.watch.peopleStuck(), 1);
}

TEST(InvariantWatch, LeavesWalkersQueuedArrivedOrMovingAlone) {
    WatchedGym gym;
    PeopleBasics* queued = gym.AddPerson("Queued", 0.0f, {20.0f, 0.0f, 0.0f});
    // Has no speed, like the stuck walker above; its place in a queue is what excuses it.
    queued->myNumber = 2;
    queued->qpos = 3;
    gym.AddPerson("Arrived", 3.0f, {2.0f, 0.0f, 0.0f});
    gym.AddPerson("Pacing", 0.6f, {-29.0f, 0.0f, 0.0f});
    EXPECT_TRUE(gym.RunFor(InvariantWatch::kLimitSeconds + 10.0).empty());
    EXPECT_EQ(gym.watch.peopleStuck(), 0);
}

TEST(InvariantWatch, ReportsAStationStillHeldAfterItsClientIsGone) {
    WatchedGym gym;
    engine::SceneObject* object = gym.world.CreateHidden("Bench");
    auto* bench = object->AddComponent<GymEquipment>();
    object->SetActive(true);
    PeopleBasics* client = gym.AddPerson("Client", 3.0f, {1.0f, 0.0f, 0.0f});
    bench->inUse = true;
    bench->people.reset(client);
    // Gives the watch ten seconds of checks with the client present. Afterwards only the client is
    // destroyed, while inUse stays set, so the bench remains held with nobody on it.
    gym.RunFor(10.0);
    gym.world.Destroy(&client->gameObject());
    // Allows for the ten seconds already on the clock, then the full limit and five seconds more.
    const std::vector<std::string> breaks = gym.RunFor(10.0 + InvariantWatch::kLimitSeconds + 5.0);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_NE(breaks[0].find("Bench"), std::string::npos) << breaks[0];
}

TEST(InvariantWatch, LeavesAStationThatWaitsInUseWithoutEverHavingAClient) {
    WatchedGym gym;
    engine::SceneObject* object = gym.world.CreateHidden("Bench");
    // In use from the start with no person set, so unlike the bench above there is no client to
    // lose.
    object->AddComponent<GymEquipment>()->inUse = true;
    object->SetActive(true);
    EXPECT_TRUE(gym.RunFor(InvariantWatch::kLimitSeconds + 10.0).empty());
}

}  // namespace
