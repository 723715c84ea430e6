/*
 * Runs buy pads through payment, level gates, saved progress and advertisements, and checks what a
 * shown room hands to its dispatchers. The pad tests build a world with ScriptedAds, an avatar
 * with money and one or more pads, then step the world and read the pad's label, slider, volume
 * and room. The room becoming active is their sign of a purchase. Progress that outlasts a world
 * sits in the preference store: a counter for a kind of room, the balance and the sum already paid
 * on a pad. A pad whose index is covered by its counter opens during its first step without
 * payment.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedAds.h"
#include "StationFixtures.h"
#include "TestWorld.h"
#include "engine/prefs/MemoryStore.h"
#include "game/core/SavedKeys.h"
#include "game/stations/NewRoomLocker.h"
#include "game/stations/NewRoomReception.h"

namespace {

using station_fixtures::BuildPad;
using station_fixtures::BuildPayingAvatar;
using station_fixtures::kStep;
using station_fixtures::Pad;
using station_fixtures::PadSetup;
using station_fixtures::StandOn;
using station_fixtures::StepOff;
using testing_support::Avatar;
using testing_support::ScriptedAds;
using testing_support::TestWorld;

// What one bill left behind: the amount taken, the price still due as shown on the label, and the
// sum paid so far on the slider. Label and slider add up to the price, as in "40" and 60 for the
// second bill of 100.
struct Payment {
    int bill;
    std::string label;
    float slider;
};

// Stands on the pad until it is bought (or maxSteps pass) and notes every bill.
std::vector<Payment> PayUntilBought(TestWorld& world, const Avatar& avatar, const Pad& pad,
                                    bool* boughtRightAfterLastBill, int maxSteps = 500) {
    std::vector<Payment> payments;
    int stepsSinceBill = 0;
    StandOn(avatar, pad);
    // A pad that is already bought skips the loop, which gives an empty list and a false flag.
    for (int step = 0; step < maxSteps && !pad.room->activeSelf(); ++step) {
        // A bill is recognised by the drop in the balance across one step, so two bills inside the
        // same step would be noted as a single larger one.
        const int before = avatar.money->currentMoney;
        world.Step(1, kStep);
        ++stepsSinceBill;
        if (avatar.money->currentMoney != before) {
            payments.push_back(
                {before - avatar.money->currentMoney, pad.label->text, pad.slider->value});
            // Starting again from 0 makes the count 1 on the step right after a bill, which is the
            // value the flag tests for when the room opens.
            stepsSinceBill = 0;
        }
    }
    *boughtRightAfterLastBill = pad.room->activeSelf() && stepsSinceBill == 1;
    return payments;
}

TEST(BuyPad, PaysThePriceBillByBillAndIsBoughtOnTheStepAfterTheLastBill) {
    struct Case {
        int price;
        int billValue;
        std::vector<Payment> expected;
    };
    // The last bill is cut to what is still due: 100 is paid as 30, 30, 30 and 10, while 90 comes
    // out even with three full bills.
    const std::vector<Case> cases = {
        {100, 30, {{30, "70", 30}, {30, "40", 60}, {30, "10", 90}, {10, "0", 100}}},
        {90, 30, {{30, "60", 30}, {30, "30", 60}, {30, "0", 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("price " + std::to_string(c.price));
        TestWorld world;
        ScriptedAds ads(world);
        const engine::PrefabRef bill = station_fixtures::BillTemplate(c.billValue);
        // The avatar owns exactly the price, so a bill that was not cut could not be covered and
        // the balance must end at 0.
        Avatar avatar = BuildPayingAvatar(world, c.price, bill);
        PadSetup setup;
        setup.price = c.price;
        setup.isLocker = true;
        Pad pad = BuildPad(world, setup, bill);
        world.Step(1, kStep);
        EXPECT_EQ(pad.label->text, std::to_string(c.price));
        EXPECT_FLOAT_EQ(pad.slider->maxValue, static_cast<float>(c.price));

        // A Ref can still be asked about the object after its destruction, which a plain pointer
        // could not.
        const engine::Ref<engine::SceneObject> props(pad.props);
        bool boughtRightAfter = false;
        const std::vector<Payment> paid = PayUntilBought(world, avatar, pad, &boughtRightAfter);
        // The sizes must match before the loop, because it uses the same index for both lists.
        ASSERT_EQ(paid.size(), c.expected.size());
        for (size_t i = 0; i < paid.size(); ++i) {
            EXPECT_EQ(paid[i].bill, c.expected[i].bill) << "bill " << i;
            EXPECT_EQ(paid[i].label, c.expected[i].label) << "bill " << i;
            EXPECT_FLOAT_EQ(paid[i].slider, c.expected[i].slider) << "bill " << i;
        }
        EXPECT_TRUE(boughtRightAfter);
        EXPECT_EQ(avatar.money->currentMoney, 0);
        EXPECT_FALSE(pad.volume->enabled());
        EXPECT_EQ(world.prefs().GetInt(SavedKeys::kIsLocker), 1);
        EXPECT_TRUE(engine::IsAlive(props));
        // The props outlive the purchase for a moment and are gone by 0.71 seconds later.
        world.RunFor(0.71, kStep);
        EXPECT_FALSE(engine::IsAlive(props));
    }
}

// With nothing to pay, the charge delay is the only wait. The balance stays at 50 and no
// MagnetMoney object is in the world afterwards.
TEST(BuyPad, AFreePadIsBoughtOnceTheChargeDelayHasPassedWithoutABill) {
    TestWorld world;
    ScriptedAds ads(world);
    const engine::PrefabRef bill = station_fixtures::BillTemplate(30);
    Avatar avatar = BuildPayingAvatar(world, 50, bill);
    PadSetup setup;
    setup.price = 0;
    setup.startTime = 0.2f;
    Pad pad = BuildPad(world, setup, bill);
    world.Step(1, kStep);

    StandOn(avatar, pad);
    // The room must stay shut on every step until timerStart has gone past the delay; reaching it
    // exactly is not enough.
    while (pad.pad->timerStart <= setup.startTime) {
        EXPECT_FALSE(pad.room->activeSelf());
        world.Step(1, kStep);
    }
    EXPECT_TRUE(pad.room->activeSelf());
    EXPECT_EQ(avatar.money->currentMoney, 50);
    EXPECT_TRUE(world.FindObjectsOfType<MagnetMoney>().empty());
}

// Two timers act here: timerStart counts the wait after stepping on, and timerThrow the time
// between bills. Stepping off resets the first and keeps the second, together with the price
// already reduced.
TEST(BuyPad, SteppingOffKeepsThePriceAndBillTimerAndRestartsTheChargeDelay) {
    TestWorld world;
    ScriptedAds ads(world);
    const engine::PrefabRef bill = station_fixtures::BillTemplate(30);
    Avatar avatar = BuildPayingAvatar(world, 100, bill);
    PadSetup setup;
    setup.startTime = 0.1f;
    setup.timeToThrow = 0.1f;
    Pad pad = BuildPad(world, setup, bill);
    world.Step(1, kStep);

    StandOn(avatar, pad);
    // Stops after two bills of 30, which bring the price from 100 to 40.
    while (pad.pad->currentPrice > 40) {
        world.Step(1, kStep);
    }
    world.Step(2, kStep);  // part of the way to the third bill
    const float billTimer = pad.pad->timerThrow;
    // A timer of 0 would make the later comparisons pass without showing that the value was kept.
    ASSERT_GT(billTimer, 0.0f);
    StepOff(avatar);
    world.Step(1, kStep);
    EXPECT_EQ(pad.pad->currentPrice, 40);
    // The paid sum complements the price: 60 paid and 40 due.
    EXPECT_EQ(pad.pad->moneyAjust, 60);
    EXPECT_FLOAT_EQ(pad.pad->timerThrow, billTimer);
    EXPECT_FLOAT_EQ(pad.pad->timerStart, 0.0f);

    world.Step(20, kStep);  // away for a while: nothing moves
    StandOn(avatar, pad);
    // While the delay runs again, the bill timer has to stand still at its kept value.
    while (pad.pad->timerStart <= setup.startTime) {
        EXPECT_FLOAT_EQ(pad.pad->timerThrow, billTimer);
        world.Step(1, kStep);
    }
    while (pad.pad->currentPrice == 40) {
        world.Step(1, kStep);
    }
    // The third bill takes the price from 40 to 10, and three bills of 30 leave 10 of the avatar's
    // 100.
    EXPECT_EQ(pad.pad->currentPrice, 10);
    EXPECT_EQ(avatar.money->currentMoney, 10);
}

TEST(BuyPad, TheLevelGateOpensOnceAndIsNeverEvaluatedAgain) {
    TestWorld world;
    ScriptedAds ads(world);
    const engine::PrefabRef bill = station_fixtures::BillTemplate(30);
    Avatar avatar = BuildPayingAvatar(world, 0, bill);
    PadSetup setup;
    setup.levelOfPlayerNeeded = 3;
    Pad pad = BuildPad(world, setup, bill);
    world.Step(1, kStep);
    // Set after the first step, so that the avatar's own start cannot replace the level.
    avatar.level->currentLevel = 2;
    world.Step(1, kStep);
    // The trailing space belongs to the expected label. Below the needed level the volume is off
    // too, so the pad cannot be paid.
    EXPECT_EQ(pad.label->text, "Lv 3 ");
    EXPECT_FALSE(pad.volume->enabled());
    EXPECT_FALSE(pad.gated->activeSelf());
    EXPECT_FALSE(pad.pad->reachedLevelTobuy);

    avatar.level->currentLevel = 3;
    world.Step(1, kStep);
    EXPECT_EQ(pad.label->text, "100");
    EXPECT_TRUE(pad.volume->enabled());
    EXPECT_TRUE(pad.gated->activeSelf());
    EXPECT_TRUE(pad.pad->reachedLevelTobuy);

    // Falling back below the needed level must not shut the pad again: the label still shows the
    // price and the volume stays on.
    avatar.level->currentLevel = 1;
    world.Step(1, kStep);
    EXPECT_EQ(pad.label->text, "100");
    EXPECT_TRUE(pad.volume->enabled());
}

TEST(BuyPad, SavedCountersRestoreThePadsUpToTheirCountWithoutPayment) {
    TestWorld world;
    ScriptedAds ads(world);
    // A count of 2 covers the pads with index 1 and 2; the third keeps its full price.
    world.prefs().SetInt(SavedKeys::kIsLocker, 2);
    const engine::PrefabRef bill = station_fixtures::BillTemplate(30);
    Avatar avatar = BuildPayingAvatar(world, 500, bill);
    std::vector<Pad> pads;
    // Pad indexes start at 1 while the vector starts at 0, so pads[2] is the pad with index 3.
    for (int index = 1; index <= 3; ++index) {
        PadSetup setup;
        setup.isLocker = true;
        setup.index = index;
        setup.position = glm::vec3(10.0f * index, 0.0f, 0.0f);
        pads.push_back(BuildPad(world, setup, bill));
    }
    world.Step(1, kStep);
    EXPECT_TRUE(pads[0].room->activeSelf());
    EXPECT_TRUE(pads[1].room->activeSelf());
    EXPECT_FALSE(pads[2].room->activeSelf());
    EXPECT_EQ(pads[2].pad->currentPrice, 100);
    EXPECT_EQ(avatar.money->currentMoney, 500);
    // Restoring must not count the rooms again, or the counter would grow with each start.
    EXPECT_EQ(world.prefs().GetInt(SavedKeys::kIsLocker), 2);
    EXPECT_EQ(ads.Count("ShowInterstitial"), 0);
}

// The level gate used to switch a restored pad's volume back on, so standing on it paid
// the price again and counted the room twice.
TEST(BuyPad, ARestoredPadStaysShutWhenItsLevelGateOpens) {
    struct Case {
        const char* name;
        int levelNeeded;
        int levelAtStart;
    };
    // In the first case the gate has nothing to wait for; in the second the level goes from 2 to 3
    // after the room has been restored.
    const std::vector<Case> cases = {
        {"gate open at once", 0, 1},
        {"gate opens later", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        ScriptedAds ads(world);
        world.prefs().SetInt(SavedKeys::kIsLocker, 1);
        const engine::PrefabRef bill = station_fixtures::BillTemplate(30);
        Avatar avatar = BuildPayingAvatar(world, 500, bill);
        PadSetup setup;
        setup.isLocker = true;
        setup.levelOfPlayerNeeded = c.levelNeeded;
        Pad pad = BuildPad(world, setup, bill);
        world.Step(1, kStep);
        avatar.level->currentLevel = c.levelAtStart;
        world.Step(1, kStep);
        // The room is shown even while the gate is still closed, so restoring does not depend on
        // the level.
        ASSERT_TRUE(pad.room->activeSelf());

        avatar.level->currentLevel = 3;
        StandOn(avatar, pad);
        // The avatar stands on the pad while the gate opens; had the volume come back on, money,
        // price and counter would change here.
        world.RunFor(2.0, kStep);
        EXPECT_TRUE(pad.pad->reachedLevelTobuy);
        EXPECT_FALSE(pad.volume->enabled());
        EXPECT_EQ(world.prefs().GetInt(SavedKeys::kIsLocker), 1);
        EXPECT_EQ(avatar.money->currentMoney, 500);
        EXPECT_EQ(pad.pad->currentPrice, 100);
        EXPECT_EQ(ads.Count("ShowInterstitial"), 0);
    }
}

TEST(BuyPad, AnInterstitialFollowsEveryCountedPurchaseThatShowsARoom) {
    struct Case {
        const char* name;
        bool isGym;
        bool withRoom;
        int earlierGymRooms;
        bool interstitialReady;
        int expectedInterstitials;
    };
    // The cases show what an interstitial needs: the pad has a room to show, the service has one
    // ready, and at least one purchase has been counted. A pad of no kind adds to no counter, so
    // it gets an interstitial only when an earlier gym room is saved.
    const std::vector<Case> cases = {
        {"first pad of no kind", false, true, 0, true, 0},
        {"pad of no kind after a counted purchase", false, true, 1, true, 1},
        {"first gym room", true, true, 0, true, 1},
        {"gym pad without a room", true, false, 0, true, 0},
        {"service has no interstitial", true, true, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        ScriptedAds ads(world);
        ads.SetInterstitialReady(c.interstitialReady);
        // Left unwritten for 0, so those cases run with the key absent, as on a first start.
        if (c.earlierGymRooms > 0) {
            world.prefs().SetInt(SavedKeys::kIsGym, c.earlierGymRooms);
        }
        const engine::PrefabRef bill = station_fixtures::BillTemplate(30);
        BuildPayingAvatar(world, 0, bill);
        PadSetup setup;
        setup.isGym = c.isGym;
        setup.withRoom = c.withRoom;
        // One past the saved count, so the pad is not covered by it and is still there to be
        // bought.
        setup.index = c.earlierGymRooms + 1;
        Pad pad = BuildPad(world, setup, bill);
        world.Step(1, kStep);
        // Buys directly, without bills, which is why the avatar can do with no money.
        pad.pad->BecomePurchased();
        EXPECT_EQ(ads.Count("ShowInterstitial"), c.expectedInterstitials);
    }
}

// A restart used to forget what was paid: the pad asked for its whole price again while
// the money paid stayed spent.
TEST(BuyPad, AHalfPaidPadResumesItsRemainingPriceAfterARestart) {
    // Declared outside both worlds, so it is the one thing that carries over from the first to the
    // second.
    engine::MemoryStore store;
    // With this marker the wallet takes its balance from the store, so the avatars can pay
    // although they are built with 0.
    store.SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
    store.SetInt(SavedKeys::kMoney, 100);
    const engine::PrefabRef bill = station_fixtures::BillTemplate(30);
    PadSetup setup;
    setup.isLocker = true;
    setup.index = 1;
    // The key names the pad by kind and index, so it has to agree with isLocker and index in the
    // setup.
    const std::string paidKey = SavedKeys::PaidSoFarKey("IsLocker 1");

    TestWorld::Options options;
    options.prefs = &store;
    {
        // This world ends with the block, before the second one is built on the same store.
        TestWorld world(options);
        ScriptedAds ads(world);
        Avatar avatar = BuildPayingAvatar(world, 0, bill);
        Pad pad = BuildPad(world, setup, bill);
        world.Step(1, kStep);
        StandOn(avatar, pad);
        while (pad.pad->currentPrice > 40) {
            world.Step(1, kStep);
        }
        // Both sums are in the store while the pad is only half paid: 60 on the pad and 40 left of
        // 100.
        EXPECT_EQ(store.GetInt(paidKey), 60);
        EXPECT_EQ(store.GetInt(SavedKeys::kMoney), 40);
    }

    TestWorld world(options);
    ScriptedAds ads(world);
    Avatar avatar = BuildPayingAvatar(world, 0, bill);
    Pad pad = BuildPad(world, setup, bill);
    world.Step(1, kStep);
    // The price due is rebuilt as 100 minus the saved 60, and the slider starts at 60 to match.
    EXPECT_EQ(pad.pad->currentPrice, 40);
    EXPECT_EQ(pad.label->text, "40");
    EXPECT_FLOAT_EQ(pad.slider->value, 60.0f);

    bool boughtRightAfter = false;
    const std::vector<Payment> paid = PayUntilBought(world, avatar, pad, &boughtRightAfter);
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0].bill, 30);
    EXPECT_EQ(paid[1].bill, 10);
    EXPECT_TRUE(pad.room->activeSelf());
    EXPECT_EQ(avatar.money->currentMoney, 0);
    // The paid sum reads 0 once the room is bought, and the counter takes over as the record of
    // the purchase.
    EXPECT_EQ(store.GetInt(paidKey), 0);
    EXPECT_EQ(store.GetInt(SavedKeys::kIsLocker), 1);
}

TEST(RoomActivation, AShownRoomRegistersItsShownStationsOnce) {
    TestWorld world;
    station_fixtures::Dispatchers dispatchers = station_fixtures::BuildDispatchers(world);
    // Hidden until the desks and parents are in place, because showing the room is what registers
    // them.
    engine::SceneObject* room = world.CreateHidden("reception room");
    engine::SceneObject* desks = world.CreateObject("desks", &room->transform());
    room->AddComponent<NewRoomReception>()->receptionDesksParent = desks;
    NewRoomLocker* lockerRoom = room->AddComponent<NewRoomLocker>();
    lockerRoom->lockersParent = world.CreateObject("lockers", &room->transform());
    std::vector<station_fixtures::Desk> built;
    for (int i = 0; i < 3; ++i) {
        built.push_back(station_fixtures::BuildDesk(world, {}, &desks->transform()));
    }
    // A hidden desk is left out of the registration, which is why two of the three desks are
    // expected.
    built[2].desk->gameObject().SetActive(false);
    lockerRoom->receptionDesk = built[0].desk;
    // Set beforehand to show that opening the room clears it.
    built[0].desk->_inUse = true;

    room->SetActive(true);
    // Hiding and showing the room again must not add the same desks a second time.
    room->SetActive(false);
    room->SetActive(true);
    const auto& receptions = dispatchers.reception->receptions;
    ASSERT_EQ(receptions.size(), 2u);
    EXPECT_EQ(receptions[0].get(), built[0].desk);
    EXPECT_EQ(receptions[1].get(), built[1].desk);
    EXPECT_FALSE(built[0].desk->_inUse);
    // The lockers open although the locker parent has no children.
    EXPECT_TRUE(dispatchers.lockers->canGoToLocker);
}

}  // namespace
