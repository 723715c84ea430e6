/*
 * Exercises a reception pad with three rows: desk speed, more desks and a longer queue. The
 * Reception fixture builds dispatcher, desks, queue and floor graphics first, then the pad that
 * refers to them, and steps the world once so that saved levels are already in place when a test
 * begins. Tests then call the pad's Buy methods and compare desks, queue length, labels, saved
 * keys, the wallet and recorded sounds. Several of them pin down where the rows differ: which
 * refusal plays a sound, which completion plays the light, and which rows a pad waits for before
 * it goes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "UpgradeFixtures.h"
#include "engine/prefs/MemoryStore.h"
#include "game/people/Qmanager.h"
#include "game/people/ReceptionManager.h"
#include "game/stations/ReceptionDesk.h"
#include "game/upgrades/UpgradeReception.h"

namespace {

using testing_support::SoundHook;
using testing_support::TestWorld;
using upgrade_fixtures::Balls;
using upgrade_fixtures::kStep;
using upgrade_fixtures::Row;

constexpr float kTimeToDestroy = 1.0f;

// Levels at which each row is complete. A test overrides one by name, as {.desks = 3} does to keep
// the desk row open after two purchases, and the others keep their defaults.
struct RowLimits {
    int speed = 3;
    int desks = 2;
    int queue = 2;
};

// Counter 1's pad over the dispatcher's desks A (bought), D (counter 2, hidden), B and C
// (hidden), in that order, and a reception queue of 4 with one floor graphic per length.
struct Reception {
    // A passed store must be filled beforehand, since the pad starts inside this constructor, and
    // must outlive the world's use of it. firstUpgrade makes the pad wait for its queue row as
    // well.
    explicit Reception(const RowLimits& limits = {}, engine::PreferenceStore* store = nullptr,
                       bool firstUpgrade = false)
        : world(Options(store)), feedback(world) {
        hub = upgrade_fixtures::BuildHub(world);
        dispatcher = world.CreateObject("ReceptionManager")->AddComponent<ReceptionManager>();
        a = AddDesk(1, 1, true);
        // Counter 2's desk stands second in the list, ahead of the hidden desks of counter 1, so a
        // purchase that ignored the counter would be caught showing it.
        d = AddDesk(2, 2, false);
        b = AddDesk(1, 3, false);
        c = AddDesk(1, 4, false);
        queue = upgrade_fixtures::BuildQueue(world, 2, 4);
        floor = world.CreateObject("queue floor");
        // One graphic for each queue level from 0 to 2, with level 0 shown. A queue limit above 2
        // would need more children here.
        for (int i = 0; i < 3; ++i) {
            world.CreateObject("length", &floor->transform())->SetActive(i == 0);
        }
        // Comes after the queue and the floor, because the pad is handed both and is activated at
        // the end of the call.
        BuildPad(limits, firstUpgrade);
        world.Step(1, kStep);
        // Set after the pad has started, so the balance checks count from exactly 10000.
        hub.SetWallet(10000);
    }

    static engine::World::Options Options(engine::PreferenceStore* store) {
        engine::World::Options options;
        options.prefs = store;
        return options;
    }

    ReceptionDesk* AddDesk(int counter, int index, bool bought) {
        ReceptionDesk* desk = upgrade_fixtures::BuildDesk(world, counter, index, bought);
        dispatcher->receptions.emplace_back(desk);
        return desk;
    }

    // The object is activated on the last line, after the fields are filled in, so the pad never
    // starts with half of its settings. Speed costs 100 at first, a desk 200 rising by 100, and a
    // queue level 300 rising by 150.
    void BuildPad(const RowLimits& limits, bool firstUpgrade) {
        engine::SceneObject* object = upgrade_fixtures::BuildPadObject(world, "reception pad");
        pad = object->AddComponent<UpgradeReception>();
        padObject = object;
        engine::SceneObject* panel = upgrade_fixtures::BuildPanel(world, "panel");
        speed = upgrade_fixtures::BuildRow(world, *panel, 4);
        desks = upgrade_fixtures::BuildRow(world, *panel, 3);
        lengths = upgrade_fixtures::BuildRow(world, *panel, 3);
        zoom = world.CreateObject("zoom out");
        pad->myNumber = 1;
        pad->indexReceptionButton = 1;
        pad->uiUpgrade = panel;
        pad->cameraZoomOut = zoom;
        pad->speedText = speed.label;
        pad->speedButton = speed.button;
        pad->speedUiBallsUpgradeParent = speed.balls;
        pad->qtdMaxOfSpeed = limits.speed;
        pad->speedPrice = 100;
        pad->timeToDecrease = 0.5f;
        pad->capacityText = desks.label;
        pad->moreReceptionsButton = desks.button;
        pad->capacityUiBallsUpgradeParent = desks.balls;
        pad->qtdMaxOfReceptions = limits.desks;
        pad->capacityPrice = 200;
        pad->valueToIncreaseAfterBuy = 100;
        pad->queueCapacityPriceText = lengths.label;
        pad->moreQueueButton = lengths.button;
        pad->queueCapacityUiBallsUpgradeParent = lengths.balls;
        pad->qtdMaxCapacityQueue = limits.queue;
        pad->queueCapacityPrice = 300;
        pad->valueToIncreaseAfterBuyQueue = 150;
        pad->queueParentToChange = floor;
        pad->qmanager = queue;
        pad->firstUpgrade = firstUpgrade;
        pad->timeToDetroy = kTimeToDestroy;
        pad->CannotBuyOn = SoundHook("refused");
        pad->lightFxOnGround = SoundHook("light");
        pad->onDestroyHook = SoundHook("pad gone");
        object->SetActive(true);
    }

    // The counts match the default limits of 3 and 2, so with other limits the rows may stay open.
    // The queue row is left untouched, which is what tells an ordinary pad from a first one.
    void CompleteSpeedAndDesks() {
        for (int i = 0; i < 3; ++i) {
            pad->BuySpeed();
        }
        pad->BuyCapacity();
        pad->BuyCapacity();
    }

    // One character per graphic in child order, 'S' for a shown one: ".S." means that just the
    // second length is visible.
    std::string FloorShown() const {
        std::string shown;
        for (const engine::Transform* child : floor->transform().children()) {
            shown += child->gameObject().activeSelf() ? 'S' : '.';
        }
        return shown;
    }

    // Has to stand before feedback, whose constructor takes it.
    TestWorld world;
    testing_support::RecordingFeedback feedback;
    upgrade_fixtures::Hub hub;
    ReceptionManager* dispatcher = nullptr;
    ReceptionDesk* a = nullptr;
    ReceptionDesk* b = nullptr;
    ReceptionDesk* c = nullptr;
    ReceptionDesk* d = nullptr;
    Qmanager* queue = nullptr;
    engine::SceneObject* floor = nullptr;
    UpgradeReception* pad = nullptr;
    // Turns false once the object has been destroyed, which the bare pad pointer can't show.
    engine::Ref<engine::SceneObject> padObject;
    engine::SceneObject* zoom = nullptr;
    Row speed;
    Row desks;
    Row lengths;
};

TEST(ReceptionUpgrades, SpeedReachesEveryDeskOfItsCounterShownOrHiddenAndNoOther) {
    Reception reception;
    ASSERT_FALSE(reception.b->gameObject().activeSelf());

    for (int i = 0; i < 3; ++i) {
        reception.pad->BuySpeed();
    }

    // Three levels of 0.5 each: 5.0 - 3 * 0.5 = 3.5. Desk D of counter 2 keeps its 5.0.
    EXPECT_FLOAT_EQ(reception.a->timeToUpgrade, 3.5f);
    EXPECT_FLOAT_EQ(reception.b->timeToUpgrade, 3.5f);
    EXPECT_FLOAT_EQ(reception.c->timeToUpgrade, 3.5f);
    EXPECT_FLOAT_EQ(reception.d->timeToUpgrade, 5.0f);
    // One light for three purchases.
    EXPECT_EQ(reception.feedback.Count("sound", "light"), 1);
    EXPECT_EQ(reception.world.prefs().GetInt("ReceptionSpeed 1"), 3);
}

TEST(ReceptionUpgrades, TheDeskRowShowsTheHiddenDesksOfItsCounterInListOrder) {
    Reception reception;
    Row& row = reception.desks;

    reception.pad->BuyCapacity();
    EXPECT_TRUE(reception.b->gameObject().activeSelf());
    EXPECT_TRUE(reception.b->startBought);
    // The key carries the desk's own index, 3 for B, and not its place in the list or the level of
    // the row.
    EXPECT_EQ(reception.world.prefs().GetString("Reception 3"), "lolo");
    EXPECT_FALSE(reception.c->gameObject().activeSelf());
    EXPECT_FALSE(reception.d->gameObject().activeSelf());
    // The next price is 200 + 100 = 300.
    EXPECT_EQ(row.label->text, "300");
    EXPECT_EQ(Balls(row), "X..");

    reception.pad->BuyCapacity();
    EXPECT_TRUE(reception.c->gameObject().activeSelf());
    EXPECT_EQ(reception.world.prefs().GetString("Reception 4"), "lolo");
    EXPECT_EQ(row.label->text, "已满级");
    EXPECT_FALSE(row.button->interactable);
    EXPECT_EQ(Balls(row), "XX.");
    EXPECT_EQ(reception.world.prefs().GetInt("ReceptionCapacity 1"), 2);
    // 200 for B and 300 for C leave 9500.
    EXPECT_EQ(reception.hub.wallet(), 10000 - 200 - 300);
    EXPECT_FALSE(reception.d->gameObject().activeSelf());
    // Unlike the speed row, a completed desk row plays no light.
    EXPECT_EQ(reception.feedback.Count("sound", "light"), 0);
}

TEST(ReceptionUpgrades, ADeskRowRestartShowsItsPriceAndBallsButLeavesTheDesksToTheirKeys) {
    engine::MemoryStore store;
    // Two levels saved under a limit of 3: the row stays open, at a price of 200 + 2 * 100 = 400.
    store.SetInt("ReceptionCapacity 1", 2);
    Reception reception({.desks = 3}, &store);

    EXPECT_EQ(reception.desks.label->text, "400");
    EXPECT_EQ(Balls(reception.desks), "XX.");
    EXPECT_TRUE(reception.desks.button->interactable);
    // The saved counter restores price and balls but shows no desk. The store holds no key for B
    // or C, and the restart must not write one either.
    EXPECT_FALSE(reception.b->gameObject().activeSelf());
    EXPECT_FALSE(reception.c->gameObject().activeSelf());
    EXPECT_FALSE(store.HasKey("Reception 3"));
}

TEST(ReceptionUpgrades, TheQueueRowAddsTwoPlacesALevelAndTheLongerFloorGraphic) {
    Reception reception;

    reception.pad->BuyQueueCapacity();
    // The queue starts with 4 places and gains 2 per level, so 6 and then 8.
    EXPECT_EQ(reception.queue->slots, 6);
    EXPECT_EQ(reception.FloorShown(), ".S.");
    EXPECT_EQ(reception.lengths.label->text, "450");

    reception.pad->BuyQueueCapacity();
    EXPECT_EQ(reception.queue->slots, 8);
    EXPECT_EQ(reception.FloorShown(), "..S");
    EXPECT_EQ(reception.lengths.label->text, "已满级");
    EXPECT_FALSE(reception.lengths.button->interactable);
    EXPECT_EQ(Balls(reception.lengths), "XX.");
    EXPECT_EQ(reception.world.prefs().GetInt("ReceptionQueue 1"), 2);
    // The levels cost 300 and 300 + 150 = 450, which leaves 9250.
    EXPECT_EQ(reception.hub.wallet(), 10000 - 300 - 450);
}

TEST(ReceptionUpgrades, ARestartRebuildsTheLongerQueueFromItsSceneLength) {
    engine::MemoryStore store;
    store.SetInt("ReceptionQueue 1", 2);
    Reception reception({}, &store);

    // Rebuilt from the scene's 4 places: 4 + 2 * 2 = 8. The counter must still read 2 afterwards,
    // or the queue would grow with each restart.
    EXPECT_EQ(reception.queue->slots, 8);
    EXPECT_EQ(reception.FloorShown(), "..S");
    EXPECT_EQ(reception.lengths.label->text, "已满级");
    EXPECT_EQ(store.GetInt("ReceptionQueue 1"), 2);
}

TEST(ReceptionUpgrades, AShortWalletOnTheQueueRowShowsThePopupAndPlaysNoHook) {
    Reception reception;
    // One coin short of the first queue level.
    reception.hub.SetWallet(299);

    reception.pad->BuyQueueCapacity();

    EXPECT_TRUE(reception.hub.popupShown());
    // No event of any kind is recorded here, while the desk row plays "refused" in the same
    // situation.
    EXPECT_TRUE(reception.feedback.events().empty());
    EXPECT_EQ(reception.queue->slots, 4);
    EXPECT_EQ(reception.hub.wallet(), 299);
}

TEST(ReceptionUpgrades, AShortWalletOnTheDeskRowPlaysTheRefusal) {
    Reception reception;
    // One coin short of the first desk's 200.
    reception.hub.SetWallet(199);

    reception.pad->BuyCapacity();

    EXPECT_TRUE(reception.hub.popupShown());
    EXPECT_EQ(reception.feedback.Count("sound", "refused"), 1);
    EXPECT_FALSE(reception.b->gameObject().activeSelf());
    EXPECT_FALSE(reception.world.prefs().HasKey("Reception 3"));
}

TEST(ReceptionUpgrades, APadGoesOnceItsSpeedAndDeskRowsAreComplete) {
    Reception reception;
    // Switched on by hand, so that finding it off afterwards shows the pad did it.
    reception.zoom->SetActive(true);

    // The queue row is still at level 0, which doesn't hold back a pad that isn't a first one.
    reception.CompleteSpeedAndDesks();

    EXPECT_FALSE(reception.zoom->activeSelf());
    EXPECT_EQ(reception.feedback.Count("sound", "pad gone"), 1);
    // The panel still works until the delay has run out.
    reception.world.Step(upgrade_fixtures::FramesFor(kTimeToDestroy - 0.1), kStep);
    EXPECT_TRUE(reception.padObject);
    reception.world.Step(upgrade_fixtures::FramesFor(0.2), kStep);
    EXPECT_FALSE(reception.padObject);
}

TEST(ReceptionUpgrades, AFirstPadWaitsForItsQueueRowToo) {
    Reception reception({}, nullptr, true);

    reception.CompleteSpeedAndDesks();
    // 1.5 s is longer than the delay of 1 s, so a removal begun by the first two rows would have
    // happened by now.
    reception.world.Step(upgrade_fixtures::FramesFor(kTimeToDestroy + 0.5), kStep);
    EXPECT_TRUE(reception.padObject);
    EXPECT_EQ(reception.feedback.Count("sound", "pad gone"), 0);

    reception.pad->BuyQueueCapacity();
    reception.pad->BuyQueueCapacity();
    // The last queue level completes the third row, and only then does the delay start.
    EXPECT_EQ(reception.feedback.Count("sound", "pad gone"), 1);
    reception.world.Step(upgrade_fixtures::FramesFor(kTimeToDestroy + 0.1), kStep);
    EXPECT_FALSE(reception.padObject);
}

TEST(ReceptionUpgrades, ARestartWithEveryRowCompleteSaysGoodbyeAfterTheDeskAndQueueReplays) {
    engine::MemoryStore store;
    store.SetInt("ReceptionSpeed 1", 3);
    store.SetInt("ReceptionCapacity 1", 2);
    store.SetInt("ReceptionQueue 1", 2);
    Reception reception({}, &store);

    // Two goodbyes during one start, one each from the desk and the queue replay, as the test's
    // name says. The saved speed row plays its light once.
    EXPECT_EQ(reception.feedback.Count("sound", "pad gone"), 2);
    EXPECT_EQ(reception.feedback.Count("sound", "light"), 1);
    // The object outlasts the start itself and goes when the delay has passed.
    EXPECT_TRUE(reception.padObject);
    reception.world.Step(upgrade_fixtures::FramesFor(kTimeToDestroy + 0.1), kStep);
    EXPECT_FALSE(reception.padObject);
}

}  // namespace
