/*
 * Presses the speed and locker rows of an upgrade pad directly and reads back lockers, labels,
 * balls, saved counters, the wallet and recorded sounds. Each test builds its own LockerRoom,
 * which sets up hub, dispatcher and lockers before the pad, then activates the pad and steps the
 * world once. A test that begins from a save fills a MemoryStore first, because the restored state
 * is already expected when the constructor returns.
 */
#include <string>

#include <gtest/gtest.h>

#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "UpgradeFixtures.h"
#include "engine/prefs/MemoryStore.h"
#include "game/people/LockerManager.h"
#include "game/stations/Locker.h"
#include "game/upgrades/UpgradeLockers.h"

namespace {

using testing_support::SoundHook;
using testing_support::TestWorld;
using upgrade_fixtures::Balls;
using upgrade_fixtures::kStep;
using upgrade_fixtures::Row;

constexpr float kTimeToDestroy = 1.0f;

// Room 1's pad over the dispatcher's lockers: bought L1, L9 of room 2 (hidden), hidden L2
// and L3, in that order. Both rows go from 0 to 2, speed at 100, lockers at 150, step 50.
struct LockerRoom {
    // The store is passed on as a bare pointer, so it has to stay alive as long as the world uses
    // it. Without one the options carry null, and tests still read what was saved through
    // world.prefs().
    explicit LockerRoom(engine::PreferenceStore* store = nullptr)
        : world(Options(store)), feedback(world) {
        hub = upgrade_fixtures::BuildHub(world);
        dispatcher = world.CreateObject("LockerManager")->AddComponent<LockerManager>();
        first = Add(1, 1, true);
        // Room 2's locker stands ahead of room 1's hidden ones, so a purchase that took the next
        // hidden locker without looking at its room would show this one first.
        otherRoom = Add(2, 9, false);
        second = Add(1, 2, false);
        third = Add(1, 3, false);

        engine::SceneObject* object = upgrade_fixtures::BuildPadObject(world, "locker pad");
        padObject = object;
        pad = object->AddComponent<UpgradeLockers>();
        engine::SceneObject* panel = upgrade_fixtures::BuildPanel(world, "panel");
        speed = upgrade_fixtures::BuildRow(world, *panel, 4);
        lockers = upgrade_fixtures::BuildRow(world, *panel, 3);
        pad->myNumber = 1;
        pad->indexLockerButton = 1;
        pad->uiUpgrade = panel;
        pad->speedText = speed.label;
        pad->speedButton = speed.button;
        pad->speedUiBallsUpgradeParent = speed.balls;
        pad->qtdMaxOfSpeed = 2;
        pad->speedPrice = 100;
        pad->timeToDecrease = 0.5f;
        pad->capacityText = lockers.label;
        pad->moreLockerButton = lockers.button;
        pad->capacityUiBallsUpgradeParent = lockers.balls;
        pad->qtdMaxOfLockers = 2;
        pad->capacityPrice = 150;
        pad->valueToIncreaseAfterBuy = 50;
        pad->timeToDestroy = kTimeToDestroy;
        pad->CannotBuyOn = SoundHook("refused");
        pad->lightFxOnGround = SoundHook("light");
        pad->onDestroyHook = SoundHook("pad gone");
        // Activation waits until the fields above are set, so whatever the pad does on starting
        // already sees its prices and limits.
        object->SetActive(true);
        world.Step(1, kStep);
        // Filled after the step, so the sums in the tests start from exactly 10000.
        hub.SetWallet(10000);
    }

    static engine::World::Options Options(engine::PreferenceStore* store) {
        engine::World::Options options;
        options.prefs = store;
        return options;
    }

    // Call order becomes list order, and that decides which hidden locker a purchase shows first.
    Locker* Add(int room, int index, bool bought) {
        Locker* locker = upgrade_fixtures::BuildLocker(world, room, index, bought);
        dispatcher->lockers.emplace_back(locker);
        return locker;
    }

    // Declared before feedback, which is constructed from it; members are built in this order and
    // destroyed in reverse.
    TestWorld world;
    testing_support::RecordingFeedback feedback;
    upgrade_fixtures::Hub hub;
    LockerManager* dispatcher = nullptr;
    Locker* first = nullptr;
    Locker* otherRoom = nullptr;
    Locker* second = nullptr;
    Locker* third = nullptr;
    UpgradeLockers* pad = nullptr;
    // Tests ask this reference whether the object still exists after the delay. The pad pointer
    // above can't tell and must not be used past that moment.
    engine::Ref<engine::SceneObject> padObject;
    Row speed;
    Row lockers;
};

TEST(LockerUpgrades, SpeedTakesEveryLockerOfTheRoomFrom4To3HiddenOnesIncluded) {
    LockerRoom room;
    ASSERT_FALSE(room.second->gameObject().activeSelf());

    room.pad->BuySpeed();
    EXPECT_EQ(Balls(room.speed), "X...");
    EXPECT_EQ(room.feedback.Count("sound", "light"), 0);
    room.pad->BuySpeed();

    // Two levels of 0.5 each: 4.0 - 2 * 0.5 = 3.0. The hidden lockers must get it too, or they
    // would be slower once bought.
    for (const Locker* locker : {room.first, room.second, room.third}) {
        EXPECT_FLOAT_EQ(locker->timeToFinish, 3.0f);
    }
    EXPECT_FLOAT_EQ(room.otherRoom->timeToFinish, 4.0f);
    // The second and last level fills two balls at once, one more than the level count, and plays
    // the light; the locker row below ends at "XX." instead.
    EXPECT_EQ(Balls(room.speed), "XXX.");
    EXPECT_EQ(room.feedback.Count("sound", "light"), 1);
    EXPECT_EQ(room.speed.label->text, "已满级");
}

TEST(LockerUpgrades, TheLockerRowShowsTheRoomsHiddenLockersInListOrder) {
    LockerRoom room;

    room.pad->BuyCapacity();
    EXPECT_TRUE(room.second->gameObject().activeSelf());
    EXPECT_TRUE(room.second->startBought);
    EXPECT_EQ(room.world.prefs().GetString("Locker 2"), "lili");
    EXPECT_FALSE(room.third->gameObject().activeSelf());
    EXPECT_EQ(room.lockers.label->text, "200");
    EXPECT_EQ(Balls(room.lockers), "X..");

    room.pad->BuyCapacity();
    EXPECT_TRUE(room.third->gameObject().activeSelf());
    EXPECT_EQ(room.world.prefs().GetString("Locker 3"), "lili");
    // Locker 9 comes before locker 2 in the list and still stays hidden, as it belongs to room 2.
    EXPECT_FALSE(room.otherRoom->gameObject().activeSelf());
    EXPECT_EQ(room.lockers.label->text, "已满级");
    EXPECT_FALSE(room.lockers.button->interactable);
    EXPECT_EQ(Balls(room.lockers), "XX.");
    EXPECT_EQ(room.world.prefs().GetInt("LockerCapacity 1"), 2);
    // The first locker costs 150 and the second 150 + 50 = 200, which leaves 9650.
    EXPECT_EQ(room.hub.wallet(), 10000 - 150 - 200);
}

TEST(LockerUpgrades, AShortWalletOnTheLockerRowPlaysTheRefusal) {
    LockerRoom room;
    // One coin short of the 150 the first locker costs.
    room.hub.SetWallet(149);

    room.pad->BuyCapacity();

    EXPECT_TRUE(room.hub.popupShown());
    EXPECT_EQ(room.feedback.Count("sound", "refused"), 1);
    EXPECT_FALSE(room.second->gameObject().activeSelf());
}

TEST(LockerUpgrades, APadGoesAfterItsDelayOnceBothRowsAreComplete) {
    LockerRoom room;
    room.pad->BuySpeed();
    room.pad->BuySpeed();
    room.pad->BuyCapacity();
    // Speed is complete, but the locker row stands at 1 of 2, so the pad must not say goodbye yet.
    EXPECT_EQ(room.feedback.Count("sound", "pad gone"), 0);

    room.pad->BuyCapacity();
    EXPECT_EQ(room.feedback.Count("sound", "pad gone"), 1);
    // The hook plays at the purchase, the removal comes later: after 0.9 s the object is still
    // there, after 1.1 s it is gone.
    room.world.Step(upgrade_fixtures::FramesFor(kTimeToDestroy - 0.1), kStep);
    EXPECT_TRUE(room.padObject);
    room.world.Step(upgrade_fixtures::FramesFor(0.2), kStep);
    EXPECT_FALSE(room.padObject);
}

TEST(LockerUpgrades, ARestartWithBothRowsCompleteSaysGoodbyeOnceAndGoes) {
    engine::MemoryStore store;
    // Both counters equal the row limits of 2, so the pad starts with nothing left to sell.
    store.SetInt("LockerSpeed 1", 2);
    store.SetInt("LockerCapacity 1", 2);
    LockerRoom room(&store);

    EXPECT_EQ(room.speed.label->text, "已满级");
    EXPECT_EQ(room.lockers.label->text, "已满级");
    EXPECT_FALSE(room.speed.button->interactable);
    EXPECT_FALSE(room.lockers.button->interactable);
    EXPECT_EQ(room.feedback.Count("sound", "pad gone"), 1);
    // Lockers are built at 4.0, so 3.0 shows that the two saved levels were applied again on
    // start.
    EXPECT_FLOAT_EQ(room.first->timeToFinish, 3.0f);
    room.world.Step(upgrade_fixtures::FramesFor(kTimeToDestroy + 0.1), kStep);
    EXPECT_FALSE(room.padObject);
}

}  // namespace
