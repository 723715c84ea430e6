/*
 * Runs a reception desk in a small simulated world and checks how long it holds each client, where
 * it sends them next and when it is shown. Apart from the start-step test, the tests share the
 * `Reception` fixture: a person is assigned to the desk and walked up to it, the world is stepped
 * until the desk lets go, and then the person's `myNumber`, the grocery machine and the desk's own
 * state tell where the client went. Game time moves only when a test steps the world, so a change
 * made between two steps is seen by the desk in the next one.
 */
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StationFixtures.h"
#include "TestWorld.h"
#include "engine/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/SavedKeys.h"
#include "game/stations/GroceryMachine.h"
#include "game/stations/NewRoomLocker.h"
#include "game/upgrades/UpgradeReception.h"

namespace {

using station_fixtures::Assign;
using station_fixtures::BuildDesk;
using station_fixtures::BuildDispatchers;
using station_fixtures::BuildPerson;
using station_fixtures::BuildQueue;
using station_fixtures::Desk;
using station_fixtures::DeskSetup;
using station_fixtures::Dispatchers;
using station_fixtures::kAway;
using station_fixtures::kStep;
using station_fixtures::MoveTo;
using station_fixtures::Person;
using testing_support::TestWorld;

// Passed to `BuildQueue` and expected back in a client's `myNumber`, which is how the tests
// recognise a person sent to the lockers. A client with no queue yet, or one sent to a grocery
// machine, is expected to show 0.
constexpr int kLockerQueue = 3;

// A reception with a locker queue, optionally a locker room and one grocery machine.
struct Reception {
    // The default of 100 slots is far above the 12 or 20 clients a test sends, so the queue does
    // not fill by accident. Passing 0 gives a queue that is full from the start. The closing step
    // lets the new objects start before a test touches them.
    explicit Reception(const DeskSetup& setup, int lockerQueueSlots = 100, uint64_t seed = 1)
        : world(Seeded(seed)) {
        dispatchers = BuildDispatchers(world);
        lockerQueue = BuildQueue(world, kLockerQueue, lockerQueueSlots);
        desk = BuildDesk(world, setup);
        world.Step(1, kStep);
    }

    // The purchase and free flags are written after the step, so nothing the machine does while
    // starting can overwrite them. The machine counts as bought without a saved key or a payment,
    // and the dispatcher can offer it once it is in `grosseries`.
    GroceryMachine* AddGroceryMachine() {
        engine::SceneObject* object = world.CreateObject("grocery");
        object->transform().SetPosition(glm::vec3(-30.0f, 0.0f, 0.0f));
        GroceryMachine* machine = object->AddComponent<GroceryMachine>();
        machine->waypointToChange = world.CreateObject("shop", &object->transform());
        world.Step(1, kStep);
        machine->isPurchased = true;
        machine->inUse = false;
        dispatchers.grocery->grosseries.push_back(machine);
        return machine;
    }

    // The dispatcher assigns the person and the person walks up to the desk.
    Person Arrive() {
        Person person = BuildPerson(world);
        world.Step(1, kStep);
        // The assignment comes before the move, so the desk already expects this person when the
        // step reports the contact. The service time is drawn in that last step, which is why
        // tests can read `timeToFinish` as soon as this returns.
        Assign(*desk.desk, person);
        MoveTo(person, *desk.desk);
        world.Step(1, kStep);
        return person;
    }

    // Steps until the desk lets the person go; returns the game seconds that took.
    double ServeUntilHandedOff(const Person& person, double limit = 30.0) {
        // Returns 0 when the desk already let the person go in the arrival step. If the desk never
        // lets go, the loop ends at `limit` without failing, so callers have to check separately
        // where the client went.
        const double start = world.time().time;
        while (desk.desk->people == person.basics && world.time().time - start < limit) {
            world.Step(1, kStep);
        }
        return world.time().time - start;
    }

    // Takes the served person out of the desk's reach before the next one comes. The step is
    // needed for the world to notice the move.
    void SendAway(const Person& person) {
        person.basics->transform().SetPosition(kAway);
        world.Step(1, kStep);
    }

    // Static because it runs while `world`, the first member, is still being built, before the
    // rest of the fixture exists.
    static TestWorld::Options Seeded(uint64_t seed) {
        TestWorld::Options options;
        options.seed = seed;
        return options;
    }

    // Declared first so that it is built before the other members and destroyed after them; they
    // hold pointers to objects created in this world.
    TestWorld world;
    Dispatchers dispatchers;
    Qmanager* lockerQueue = nullptr;
    Desk desk;
};

TEST(ReceptionDesk, ServiceTimesAreDrawnAroundTheBaseTimeAndLastWholeSeconds) {
    // The two base times cover both sides of zero. A base of 5 gives draws from 3 to 6, so the
    // client always waits, while 1.5 gives draws from -0.5 to 2.5, some of which end the service
    // at once.
    for (const float baseTime : {5.0f, 1.5f}) {
        SCOPED_TRACE("timeToUpgrade " + std::to_string(baseTime));
        int immediate = 0;
        for (uint64_t seed = 1; seed <= 25; ++seed) {
            DeskSetup setup;
            setup.timeToUpgrade = baseTime;
            // Each seed needs its own reception because the seed is given when the world is built.
            // The locker flag is set by hand below; without a locker room the desk would keep the
            // client after the service time had passed.
            Reception reception(setup, 100, seed);
            reception.dispatchers.lockers->canGoToLocker = true;
            Person person = reception.Arrive();
            const float drawn = reception.desk.desk->timeToFinish;
            EXPECT_GE(drawn, baseTime - 2.0f);
            EXPECT_LE(drawn, baseTime + 1.0f);
            // The arrival step already counts as part of the service.
            const double served = reception.ServeUntilHandedOff(person) + kStep;
            if (drawn <= 0.0f) {
                ++immediate;
                EXPECT_NEAR(served, kStep, 1e-6);
            } else {
                // The wait is rounded up to whole seconds: a draw of 2.3 holds the client for 3
                // seconds plus the arrival step. Two steps of tolerance absorb the stepping.
                EXPECT_NEAR(served, std::ceil(drawn) + kStep, 2 * kStep) << "drawn " << drawn;
            }
            EXPECT_EQ(person.basics->myNumber, kLockerQueue);
            EXPECT_FALSE(reception.desk.desk->_inUse);
        }
        // Guards the test itself: if none of the 25 seeds gave a draw of 0 or less, the immediate
        // branch above would go unchecked. The base of 5 cannot reach it, as its lowest draw is 3.
        if (baseTime < 2.0f) {
            EXPECT_GT(immediate, 0);
        }
    }
}

// A draw of 0 or less hands the client off inside its arrival step; the desk used to
// switch its volume off after that hand-off and never heard another client.
TEST(ReceptionDesk, ADeskThatHandsOffOnArrivalServesEveryNextClient) {
    struct Case {
        float timeToUpgrade;
        bool everyDrawInstant;
    };
    // With a base of -1 the draws lie between -3 and 0, so each of the 12 clients leaves in the
    // arrival step. With 1.5 instant and timed services are mixed, so the desk has to recover from
    // both.
    for (const Case& c : {Case{-1.0f, true}, Case{1.5f, false}}) {
        SCOPED_TRACE("timeToUpgrade " + std::to_string(c.timeToUpgrade));
        DeskSetup setup;
        setup.timeToUpgrade = c.timeToUpgrade;
        // One reception serves all 12 clients, since the point is the state the desk is left in
        // for the next one.
        Reception reception(setup);
        reception.dispatchers.lockers->canGoToLocker = true;
        int instant = 0;
        for (int client = 0; client < 12; ++client) {
            SCOPED_TRACE("client " + std::to_string(client));
            Person person = reception.Arrive();
            if (reception.desk.desk->timeToFinish <= 0.0f) {
                ++instant;
            }
            reception.ServeUntilHandedOff(person);
            // A failure here stops the test, because a desk still holding this client would make
            // the results for the later ones meaningless.
            ASSERT_EQ(person.basics->myNumber, kLockerQueue);
            EXPECT_FALSE(reception.desk.desk->_inUse);
            EXPECT_TRUE(reception.desk.volume->enabled());
            reception.SendAway(person);
        }
        // Nobody leaves the queue during the test, so the taken slots add up to the number of
        // clients served.
        EXPECT_EQ(reception.lockerQueue->currentSlots, 12);
        if (c.everyDrawInstant) {
            EXPECT_EQ(instant, 12);
        } else {
            EXPECT_GT(instant, 0);
            EXPECT_LT(instant, 12);
        }
    }
}

TEST(ReceptionDesk, TheGroceryChanceDecidesWhereRegisteredClientsGo) {
    struct Case {
        int chance;
        int expectedAtMachine;
    };
    // The two ends of the range make the outcome independent of the random draws: at 0 none of the
    // 20 clients may go to the machine, at 100 all of them must.
    for (const Case& c : {Case{0, 0}, Case{100, 20}}) {
        SCOPED_TRACE("chance " + std::to_string(c.chance));
        DeskSetup setup;
        setup.timeToUpgrade = 3.0f;
        setup.chanceToGoGrossery = c.chance;
        Reception reception(setup);
        reception.dispatchers.lockers->canGoToLocker = true;
        GroceryMachine* machine = reception.AddGroceryMachine();
        int atMachine = 0;
        for (int client = 0; client < 20; ++client) {
            Person person = reception.Arrive();
            reception.ServeUntilHandedOff(person);
            if (machine->people == person.basics) {
                ++atMachine;
                EXPECT_TRUE(machine->inUse);
                EXPECT_EQ(person.basics->myNumber, 0);
            } else {
                EXPECT_EQ(person.basics->myNumber, kLockerQueue);
            }
            // The client is never walked to the machine, so it would stay reserved. Freeing it by
            // hand keeps it available to the next client; otherwise the chance of 100 could not
            // reach 20 visits.
            machine->inUse = false;
            machine->people.reset();
            reception.SendAway(person);
        }
        EXPECT_EQ(atMachine, c.expectedAtMachine);
    }
}

TEST(ReceptionDesk, AClientHeldForWantOfALockerRoomLeavesSoonAfterOneIsBought) {
    DeskSetup setup;
    setup.timeToUpgrade = 2.0f;
    Reception reception(setup);
    // The room exists but is hidden, so it does not count as bought yet. Nothing sets
    // `canGoToLocker` by hand in this test; showing the room has to do it.
    engine::SceneObject* lockerRoom = reception.world.CreateHidden("locker room");
    lockerRoom->AddComponent<NewRoomLocker>()->lockersParent =
        reception.world.CreateObject("lockers", &lockerRoom->transform());

    Person person = reception.Arrive();
    // With a base of 2 the draw is at most 3, so 10 seconds is well past the end of the service
    // and only the missing locker room can still be holding the client.
    reception.world.RunFor(10.0, kStep);
    EXPECT_EQ(reception.desk.desk->people.get(), person.basics);
    EXPECT_TRUE(reception.desk.desk->_inUse);
    EXPECT_EQ(person.basics->myNumber, 0);

    // Showing the room must open the lockers at once, without a step in between. The desk then has
    // to try again by itself, since no new arrival prompts it.
    lockerRoom->SetActive(true);
    EXPECT_TRUE(reception.dispatchers.lockers->canGoToLocker);
    reception.world.RunFor(3.0 + kStep, kStep);
    EXPECT_EQ(person.basics->myNumber, kLockerQueue);
    EXPECT_EQ(reception.desk.desk->people.get(), nullptr);
}

TEST(ReceptionDesk, AClientHeldByAFullLockerQueueDrawsAgainForAGroceryMachine) {
    engine::LogCapture log;
    DeskSetup setup;
    setup.timeToUpgrade = 2.0f;
    setup.chanceToGoGrossery = 100;
    // A queue of 0 slots combined with an allowed locker room makes the full queue, not a missing
    // room, the reason for the wait.
    Reception reception(setup, 0);
    reception.dispatchers.lockers->canGoToLocker = true;
    GroceryMachine* machine = reception.AddGroceryMachine();
    // Has to follow `AddGroceryMachine`, which leaves the machine free. With the chance at 100 a
    // free machine would take the client on the first draw.
    machine->inUse = true;

    Person person = reception.Arrive();
    // The service lasts 3 seconds at most, so 6 seconds leaves time for at least one repeated
    // attempt, seen through its log line.
    reception.world.RunFor(6.0, kStep);
    EXPECT_EQ(reception.desk.desk->people.get(), person.basics);
    EXPECT_GE(log.Count(engine::LogLevel::Info, "rec -entrei chamar fila denovo"), 1);

    machine->inUse = false;
    reception.world.RunFor(2.0 + kStep, kStep);
    EXPECT_EQ(machine->people.get(), person.basics);
    EXPECT_TRUE(machine->inUse);
    EXPECT_EQ(reception.desk.desk->people.get(), nullptr);
    EXPECT_FALSE(reception.desk.desk->_inUse);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "rec -doce"));
}

TEST(ReceptionDesk, TheStartStepShowsOnlyDesksThatAreBought) {
    struct Case {
        const char* name;
        bool keySaved;
        bool startBought;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"saved key", true, false, true},
        {"bought in scene data", false, true, true},
        {"neither", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        if (c.keySaved) {
            // Saved before the desk is built so that its first step can find it. The index 4 must
            // match `indexReception` below, or the key would belong to another desk.
            world.prefs().SetString(SavedKeys::IndexedKey(SavedKeys::kReceptionPrefix, 4),
                                    SavedKeys::kReceptionMarker);
        }
        DeskSetup setup;
        setup.startBought = c.startBought;
        setup.indexReception = 4;
        Desk desk = BuildDesk(world, setup);
        world.Step(1, kStep);
        EXPECT_EQ(desk.desk->gameObject().activeSelf(), c.shown);
        if (c.shown) {
            // In the saved-key case the desk was built with `startBought` false, so this also
            // checks that the start step turns the flag on from the key.
            EXPECT_TRUE(desk.desk->startBought);
            EXPECT_TRUE(desk.purchasedGraphics->activeSelf());
            EXPECT_FALSE(desk.unpurchasedGraphics->activeSelf());
        }
    }
}

// The desk row shows a desk whose start hid it; that start does not run again.
TEST(ReceptionDesk, ADeskShownByTheDeskRowTakesItsBoughtLookAndServes) {
    DeskSetup setup;
    setup.timeToUpgrade = 2.0f;
    Reception reception(setup);
    reception.dispatchers.lockers->canGoToLocker = true;
    TestWorld& world = reception.world;
    station_fixtures::BuildPayingAvatar(world, 500, station_fixtures::BillTemplate(30));
    DeskSetup hiddenSetup;
    hiddenSetup.timeToUpgrade = 2.0f;
    hiddenSetup.startBought = false;
    hiddenSetup.indexReception = 2;
    // Placed away from the fixture's own desk so that the person sent here later is meant for this
    // desk alone.
    hiddenSetup.position = glm::vec3(10.0f, 0.0f, 10.0f);
    Desk hidden = BuildDesk(world, hiddenSetup);
    reception.dispatchers.reception->receptions.emplace_back(hidden.desk);
    UpgradeReception* pad = world.CreateObject("reception pad")->AddComponent<UpgradeReception>();
    pad->qtdMaxOfReceptions = 2;
    pad->capacityPrice = 100;
    pad->indexReceptionButton = 1;
    // Runs the start step that hides the unbought desk. The two assertions after it confirm that
    // starting state, without which the purchase would prove nothing.
    world.Step(1, kStep);
    ASSERT_FALSE(hidden.desk->gameObject().activeSelf());
    ASSERT_TRUE(hidden.unpurchasedGraphics->activeSelf());

    // The results are checked with no step in between, so the purchase itself must both show the
    // desk and switch its graphics.
    pad->BuyCapacity();
    EXPECT_TRUE(hidden.desk->gameObject().activeSelf());
    EXPECT_TRUE(hidden.purchasedGraphics->activeSelf());
    EXPECT_FALSE(hidden.unpurchasedGraphics->activeSelf());

    Person person = BuildPerson(world);
    world.Step(1, kStep);
    Assign(*hidden.desk, person);
    MoveTo(person, *hidden.desk);
    // A base of 2 gives a wait of at most 3 seconds, so 4 seconds covers arrival, service and
    // hand-off. The look is checked again afterwards because the hand-off must not put the desk
    // back into its unbought state.
    world.RunFor(4.0, kStep);
    EXPECT_EQ(person.basics->myNumber, kLockerQueue);
    EXPECT_FALSE(hidden.desk->_inUse);
    EXPECT_TRUE(hidden.desk->gameObject().activeSelf());
    EXPECT_TRUE(hidden.purchasedGraphics->activeSelf());
    EXPECT_FALSE(hidden.unpurchasedGraphics->activeSelf());
}

}  // namespace
