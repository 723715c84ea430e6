/*
 * Covers the grocery machine in three roles: paying a regular income, holding a client for a while
 * before the locker queue, and being bought or restored through its pad. The `Grocery` fixture
 * gives a machine that is already bought, with a queue and an avatar whose wallet starts at 0, so
 * the balance equals the income. The pad tests build an unbought machine with `BuildMachine` and
 * move a paying avatar onto it. Timing checks step to moments just before and just after the
 * expected one.
 */
#include <string>

#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "RecordingFeedback.h"
#include "StationFixtures.h"
#include "TestWorld.h"
#include "engine/Log.h"
#include "engine/prefs/MemoryStore.h"
#include "game/core/SavedKeys.h"
#include "game/people/PeopleBasics.h"
#include "game/stations/GroceryMachine.h"
#include "game/stations/GroceryTriggerAUX.h"

namespace {

using station_fixtures::kStep;
using testing_support::SoundHook;
using testing_support::TestWorld;

// Both keys end in the index 2 that `BuildMachine` gives the machine, so they have to change
// together with it.
constexpr char kSavedKey[] = "Grocery 2";
constexpr char kPaidSoFarKey[] = "PaidSoFar Grocery 2";
constexpr int kLockerQueue = 3;
constexpr int kIncome = 10;

// Steps to an absolute world time, not for a duration, and does nothing if that time has passed.
// The small margin keeps rounding in the summed step times from adding one step too many.
void StepTo(TestWorld& world, double seconds) {
    while (world.time().time < seconds - 1e-9) {
        world.Step(1, kStep);
    }
}

// The restore destroys the buy pad, so `unbought` and the `label` under it must not be used after
// a bought machine has started.
struct Machine {
    GroceryMachine* machine = nullptr;
    engine::BoxCollider* volume = nullptr;
    engine::SceneObject* unbought = nullptr;
    engine::SceneObject* bought = nullptr;
    engine::Text* label = nullptr;
};

// Which of the machine's volume and its pad's avatar sensor joins physics first, and so
// which one hears of a leave first when the avatar leaves both in one step.
enum class FirstVolume { Machine, Sensor };

// A machine at the origin, with its buy pad and the pad's avatar sensor showing.
Machine BuildMachine(engine::World& world, int price = 50,
                     FirstVolume first = FirstVolume::Machine) {
    Machine built;
    engine::SceneObject* object = world.CreateObject("grocery");
    // The object stays inactive while it is put together, so the machine does not start before its
    // fields are set.
    object->SetActive(false);
    built.volume = object->AddComponent<engine::BoxCollider>();
    built.volume->isTrigger = true;
    built.volume->size = glm::vec3(2.0f);
    built.machine = object->AddComponent<GroceryMachine>();
    built.unbought = world.CreateObject("unbought", &object->transform());
    built.label =
        world.CreateObject("price", &built.unbought->transform())->AddComponent<engine::Text>();
    engine::SceneObject* sensor = world.CreateObject("sensor", &built.unbought->transform());
    auto* reach = sensor->AddComponent<engine::BoxCollider>();
    reach->isTrigger = true;
    reach->size = glm::vec3(2.0f);
    sensor->AddComponent<GroceryTriggerAUX>();
    built.bought = world.CreateObject("bought", &object->transform());
    built.bought->SetActive(false);

    GroceryMachine& machine = *built.machine;
    machine.indexGrocery = 2;
    machine.price = price;
    machine.startTime = 0.05f;
    machine.timeToThrow = 0.05f;
    // The stay is rounded up to whole seconds, so 2.5 means 3. The income period of 5 is longer
    // than that, which lets a test see a payment after the client has gone.
    machine.timeToClientFinish = 2.5f;
    machine.timerStart = 5.0f;
    machine.valueToDrop = kIncome;
    machine.unpurchasedGraphics = built.unbought;
    machine.purchasedGraphics = built.bought;
    machine.waypointToChange = world.CreateObject("waypoint", &object->transform());
    machine.OnBuy = SoundHook("bought");
    machine.CannotBuyOn = SoundHook("cannotBuy");
    // For `Sensor` the machine's volume is off while the object is activated, so the pad's sensor
    // joins physics alone and the volume follows when it is enabled afterwards. For `Machine` it
    // is on from the start and the second call changes nothing.
    built.volume->SetEnabled(first == FirstVolume::Machine);
    object->SetActive(true);
    built.volume->SetEnabled(true);
    return built;
}

// A bought machine, the locker queue with `lockerRoom` spots, and an avatar away from it.
struct Grocery {
    // `feedback` is built from `world`, so `world` has to stay declared before it. The saved key
    // is written before `BuildMachine`, so the closing step starts the machine as bought.
    explicit Grocery(int lockerRoom = 5) : feedback(world) {
        world.prefs().SetString(kSavedKey, "popo");
        dispatchers = station_fixtures::BuildDispatchers(world);
        lockerQueue = station_fixtures::BuildQueue(world, kLockerQueue, lockerRoom);
        avatar = station_fixtures::BuildPayingAvatar(world, 0, station_fixtures::BillTemplate(10));
        built = BuildMachine(world);
        world.Step(1, kStep);
    }
    // The reception desk sends a client, who walks into the machine's volume.
    PeopleBasics* SendClient() {
        const station_fixtures::Person person = station_fixtures::BuildPerson(world);
        station_fixtures::Assign(*built.machine, person);
        station_fixtures::MoveTo(person, *built.machine);
        world.Step(1, kStep);
        return person.basics;
    }
    int money() const { return avatar.money->currentMoney; }

    TestWorld world;
    testing_support::RecordingFeedback feedback;
    station_fixtures::Dispatchers dispatchers;
    Qmanager* lockerQueue = nullptr;
    testing_support::Avatar avatar;
    Machine built;
};

TEST(GroceryIncome, PaysEveryPeriodFromTheFirstArrivalEvenWhenNobodyIsThere) {
    Grocery grocery;
    StepTo(grocery.world, 4.0);
    EXPECT_EQ(grocery.money(), 0) << "no income before the first client";

    grocery.SendClient();
    const double arrival = grocery.world.time().time;
    // The first payment comes with the arrival itself, and the next one 5 seconds later, between
    // the checks at 4.9 and 5.1.
    EXPECT_EQ(grocery.money(), kIncome);
    StepTo(grocery.world, arrival + 4.9);
    EXPECT_EQ(grocery.money(), kIncome);
    StepTo(grocery.world, arrival + 5.1);
    EXPECT_EQ(grocery.money(), 2 * kIncome);

    // The stay ended after 3 seconds, so the third payment, at 10 seconds, comes with nobody at
    // the machine.
    ASSERT_FALSE(grocery.built.machine->people) << "the client has gone on to the lockers";
    StepTo(grocery.world, arrival + 10.1);
    EXPECT_EQ(grocery.money(), 3 * kIncome);
}

TEST(GroceryIncome, RestartPaysNothingUntilAClientComes) {
    engine::MemoryStore store;
    store.SetString(kSavedKey, "popo");
    TestWorld world(TestWorld::Options{.prefs = &store});
    auto avatar = station_fixtures::BuildPayingAvatar(world, 0, station_fixtures::BillTemplate(10));
    Machine built = BuildMachine(world);
    // Four periods of 5 seconds pass here, so an income that began with the restore would show up
    // in the wallet.
    StepTo(world, 20.0);
    EXPECT_TRUE(built.machine->isPurchased);
    EXPECT_EQ(avatar.money->currentMoney, 0);
}

TEST(GroceryVisit, ClientStaysWholeSecondsThenJoinsTheLockerQueue) {
    Grocery grocery;
    engine::LogCapture log;
    PeopleBasics* client = grocery.SendClient();
    const double arrival = grocery.world.time().time;
    // Drops the sound played when the bought machine first started, so the count at the end shows
    // only what the hand-off causes.
    grocery.feedback.Clear();
    EXPECT_TRUE(grocery.built.machine->inUse);
    // The volume is off during the visit and must be on again after the hand-off, or the next
    // client would go unnoticed.
    EXPECT_FALSE(grocery.built.volume->enabled());

    StepTo(grocery.world, arrival + 2.9);
    EXPECT_EQ(grocery.built.machine->people.get(), client) << "2.5 s rounds up to 3";

    StepTo(grocery.world, arrival + 3.1);
    EXPECT_FALSE(grocery.built.machine->people);
    EXPECT_FALSE(grocery.built.machine->inUse);
    EXPECT_TRUE(grocery.built.volume->enabled());
    EXPECT_EQ(client->myNumber, kLockerQueue);
    EXPECT_EQ(grocery.lockerQueue->currentSlots, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "goc -fui pra fila"), 1);
    EXPECT_EQ(grocery.feedback.Count("sound", "bought"), 1) << "the start step runs again";
}

TEST(GroceryVisit, FullLockerQueueHoldsTheClientAndAsksEveryTwoSeconds) {
    // With 0 spots the queue refuses from the first request.
    Grocery grocery(0);
    engine::LogCapture log;
    PeopleBasics* client = grocery.SendClient();
    const double arrival = grocery.world.time().time;

    StepTo(grocery.world, arrival + 7.5);
    // The stay ends after 3 seconds, and the queue is asked then and every 2 seconds after: at 3,
    // 5 and 7, which makes three log lines by 7.5.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "goc -chamei fila denovo"), 3);
    EXPECT_EQ(grocery.built.machine->people.get(), client);

    // Room is made between two requests, so the client must wait for the next one, at 9 seconds,
    // and be gone by 9.5.
    grocery.lockerQueue->slots = 5;
    StepTo(grocery.world, arrival + 9.5);
    EXPECT_FALSE(grocery.built.machine->people);
    EXPECT_EQ(client->myNumber, kLockerQueue);
}

TEST(GroceryRestore, RestoredMachineDestroysItsPadAndPlaysOnBuy) {
    TestWorld world;
    testing_support::RecordingFeedback feedback(world);
    world.prefs().SetString(kSavedKey, "popo");
    Machine built = BuildMachine(world);
    // Watches the pad's destruction: this reference becomes empty, while the plain pointer in
    // `built.unbought` would be left dangling.
    const engine::Ref<engine::SceneObject> pad(built.unbought);
    world.Step(2, kStep);

    EXPECT_FALSE(pad);
    EXPECT_TRUE(built.bought->activeSelf());
    EXPECT_TRUE(built.machine->isPurchased);
    EXPECT_EQ(feedback.Count("sound", "bought"), 1);
    EXPECT_EQ(world.prefs().GetString(kSavedKey), "popo");
}

// Only a balance below the remaining price is told it cannot buy; an equal one buys.
TEST(GroceryPad, CannotBuyOnOnlyWhenTheBalanceIsShort) {
    struct Case {
        int balance;
        bool cannotBuy;
        bool buys;
    };
    // The price is 50, so the cases lie just under it, exactly on it and above it.
    const Case cases[] = {{40, true, false}, {50, false, true}, {60, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        TestWorld world;
        testing_support::RecordingFeedback feedback(world);
        auto avatar = station_fixtures::BuildPayingAvatar(world, c.balance,
                                                          station_fixtures::BillTemplate(10));
        Machine built = BuildMachine(world, 50);
        world.Step(1, kStep);
        avatar.object->transform().SetPosition(glm::vec3(0.2f, 0.0f, 0.0f));
        StepTo(world, 3.0);

        // The avatar stays on the pad until second 3, yet the refusal is expected once, not on
        // each step.
        EXPECT_EQ(feedback.Count("sound", "cannotBuy"), c.cannotBuy ? 1 : 0);
        EXPECT_EQ(built.machine->isPurchased, c.buys);
        // A short wallet is left untouched: with 40 against 50 no bill is thrown, so the balance
        // stays 40. With 60 the purchase leaves 10.
        EXPECT_EQ(avatar.money->currentMoney, c.buys ? c.balance - 50 : c.balance);
    }
}

// The avatar walks off the pad in one step, out of the machine's volume and its sensor at
// once: whichever hears of it first, the charge delay starts over when the avatar returns.
TEST(GroceryPad, LeavingBothVolumesAtOnceRestartsTheChargeDelay) {
    for (const FirstVolume first : {FirstVolume::Machine, FirstVolume::Sensor}) {
        SCOPED_TRACE(first == FirstVolume::Machine ? "machine first" : "sensor first");
        TestWorld world;
        auto avatar =
            station_fixtures::BuildPayingAvatar(world, 100, station_fixtures::BillTemplate(10));
        // The avatar's box matches the 2-unit machine volume and sensor, and all three share the
        // origin, so one move enters or leaves both at once.
        avatar.object->GetComponent<engine::BoxCollider>()->size = glm::vec3(2.0f);
        Machine built = BuildMachine(world, 50, first);
        // Longer than the 0.05 set by `BuildMachine`, and set before the first step, so the delay
        // can be interrupted partway.
        built.machine->startTime = 0.5f;
        world.Step(1, kStep);

        avatar.object->transform().SetPosition(glm::vec3(0.0f));
        // The first visit uses 0.4 of the 0.5 seconds. If leaving did not reset the delay, the
        // next 0.3 would bring it to 0.7 and a bill would go. Counted from the return, 0.3 is too
        // early and 0.6 is enough.
        world.RunFor(0.4, kStep);
        avatar.object->transform().SetPosition(station_fixtures::kAway);
        world.Step(1, kStep);
        avatar.object->transform().SetPosition(glm::vec3(0.0f));
        world.RunFor(0.3, kStep);
        EXPECT_EQ(avatar.money->currentMoney, 100) << "the delay counts from the return";
        world.RunFor(0.3, kStep);
        EXPECT_LT(avatar.money->currentMoney, 100);
    }
}

// Bills paid into a half-bought machine are not lost at a restart once the wallet keeps
// its balance.
TEST(GroceryPad, HalfPaidPriceResumesAfterRestart) {
    engine::MemoryStore store;
    store.SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
    store.SetInt(SavedKeys::kMoney, 100);
    const engine::PrefabRef bill = station_fixtures::BillTemplate(20);
    {
        TestWorld world(TestWorld::Options{.prefs = &store});
        auto avatar = station_fixtures::BuildPayingAvatar(world, 0, bill);
        Machine built = BuildMachine(world);
        world.Step(1, kStep);
        avatar.object->transform().SetPosition(glm::vec3(0.2f, 0.0f, 0.0f));
        // Stops after two bills, with the price going 50, 30, 10. The step limit makes a payment
        // that never comes end in the assertion below.
        for (int i = 0; i < 200 && built.machine->currentPrice > 10; ++i) {
            world.Step(1, kStep);
        }
        ASSERT_EQ(built.machine->currentPrice, 10);
    }
    EXPECT_EQ(store.GetInt(kPaidSoFarKey), 40);
    EXPECT_EQ(store.GetInt(SavedKeys::kMoney), 60);
    TestWorld world(TestWorld::Options{.prefs = &store});
    // The 0 given here does not matter: with the tutorial marked as done, the wallet resumes from
    // its saved 60.
    auto avatar = station_fixtures::BuildPayingAvatar(world, 0, bill);
    Machine built = BuildMachine(world);
    world.Step(1, kStep);
    EXPECT_EQ(built.machine->currentPrice, 10);
    EXPECT_EQ(built.label->text, "10");

    avatar.object->transform().SetPosition(glm::vec3(0.2f, 0.0f, 0.0f));
    // The second world's clock starts again at 0, so this gives the payment about 3 seconds.
    StepTo(world, 3.0);
    EXPECT_TRUE(built.machine->isPurchased);
    // Only the 10 still owed is taken from the last bill of 20, so 60 becomes 50. The part payment
    // is cleared with the purchase.
    EXPECT_EQ(avatar.money->currentMoney, 50);
    EXPECT_EQ(store.GetInt(kPaidSoFarKey), 0);
}

}  // namespace
