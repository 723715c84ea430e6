/*
 * Exercises the upgrade pad of a piece of gym equipment: buying levels, replaying saved ones,
 * removing the pad once both rows are full, and filling the charge bar. BuildEquipment assembles
 * one hidden object tree and activates it last, and Gym puts that tree into a world with a sound
 * recorder and a funded wallet. The tests call the pad's buy methods directly and step the world
 * afterwards, because removal and charging happen in frames rather than in the purchase. Counters
 * live in the world's preference store, which a test can fill beforehand to imitate a restart.
 */
#include <string>

#include <gtest/gtest.h>

#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "UpgradeFixtures.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/ui/Canvas.h"
#include "game/stations/EquipamentFeels.h"
#include "game/stations/GymEquipment.h"
#include "game/upgrades/EquipamentLevel.h"
#include "game/upgrades/LoadingUpdateUI.h"

namespace {

using testing_support::SoundHook;
using testing_support::TestWorld;
using upgrade_fixtures::Balls;
using upgrade_fixtures::kStep;
using upgrade_fixtures::Row;

// A bought equipment showing its upgrade graphics, which hold the pad: 20 s workouts less
// 3 s a speed level, bills of 10 plus 5 a money level, both rows 100 + 50 up to level 3.
struct Equipment {
    GymEquipment* station = nullptr;
    // Ref handles instead of raw pointers, since filling both rows destroys the pad and the
    // graphics; the tests then read the emptied handles as false.
    engine::Ref<EquipamentLevel> pad;
    engine::Ref<engine::SceneObject> graphics;
    // Built outside the graphics tree, so it can still be read once the pad is gone; chargeBar
    // hangs below the pad and cannot.
    engine::SceneObject* panel = nullptr;
    LoadingUpdateUI* charge = nullptr;
    engine::Slider* chargeBar = nullptr;
    Row speed;
    Row money;
};

// The root stays hidden until the last statement, so prices, widgets and references are all in
// place before the equipment becomes active. The index selects the preference keys, so two
// equipments in one world need different ones.
Equipment BuildEquipment(TestWorld& world, int index, const glm::vec3& at = glm::vec3(0.0f)) {
    Equipment built;
    engine::SceneObject* object = world.CreateHidden("equipment");
    object->transform().SetPosition(at);
    built.station = object->AddComponent<GymEquipment>();
    built.station->purchasedPref = "Bench";
    built.station->index = index;
    built.station->valueMoneyDroped = 10;
    object->AddComponent<EquipamentFeels>()->OnLevelUp = SoundHook("level up");
    engine::SceneObject* graphics = world.CreateObject("upgrade graphics", &object->transform());
    built.graphics = graphics;
    built.station->upgradeGraphics = graphics;

    engine::SceneObject* padObject =
        upgrade_fixtures::BuildPadObject(world, "pad", &graphics->transform());
    // The pad is switched on by itself here, but its hidden root still holds it back until the end
    // of this function.
    padObject->SetActive(true);
    auto* pad = padObject->AddComponent<EquipamentLevel>();
    built.pad = pad;
    built.charge = padObject->AddComponent<LoadingUpdateUI>();
    built.charge->gymEquipamentLevelScript = pad;
    built.charge->speedToCharge = 50.0f;
    engine::SceneObject* canvas = world.CreateObject("charge canvas", &padObject->transform());
    canvas->AddComponent<engine::Canvas>();
    built.chargeBar =
        world.CreateObject("bar", &canvas->transform())->AddComponent<engine::Slider>();

    built.panel = upgrade_fixtures::BuildPanel(world, "panel");
    // Four balls for three levels, because the purchase that completes a row colours two.
    built.speed = upgrade_fixtures::BuildRow(world, *built.panel, 4);
    built.money = upgrade_fixtures::BuildRow(world, *built.panel, 4);
    pad->upgradeuiPanel = built.panel;
    pad->secondsToFinish = 20;
    pad->timeToDecrease = 3;
    pad->moneyToIncreaseAfterBuy = 5;
    pad->valueToIncreaseAfterBuy = 50;
    pad->speedPrice = 100;
    pad->moreMoneyPrice = 100;
    pad->qtdMaxOfSpeed = 3;
    pad->qtdMaxOfMM = 3;
    pad->speedText = built.speed.label;
    pad->speedButton = built.speed.button;
    pad->speedUiBallsUpgradeParent = built.speed.balls;
    pad->moreMoneyText = built.money.label;
    pad->mmButton = built.money.button;
    pad->moreMoneyUiBallsUpgradeParent = built.money.balls;
    pad->indexGymEquipament = index;
    pad->CannotBuyOn = SoundHook("refused");
    object->SetActive(true);
    return built;
}

engine::World::Options On(engine::PreferenceStore& store) {
    engine::World::Options options;
    options.prefs = &store;
    return options;
}

struct Gym {
    explicit Gym(engine::PreferenceStore* store = nullptr)
        : world(store != nullptr ? On(*store) : engine::World::Options{}), feedback(world) {
        hub = upgrade_fixtures::BuildHub(world);
        equipment = BuildEquipment(world, 4);
        world.Step(1, kStep);
        // Both rows together cost 2 * (100 + 150 + 200) = 900, so no purchase here can fail for
        // lack of money.
        hub.SetWallet(10000);
    }

    // Declared first because feedback is constructed from it, and destroyed last for the same
    // reason.
    TestWorld world;
    testing_support::RecordingFeedback feedback;
    upgrade_fixtures::Hub hub;
    Equipment equipment;
};

TEST(EquipmentUpgrades, ThreeSpeedLevelsTakeTheWorkoutFrom20To11AndThePadStays) {
    Gym gym;
    EquipamentLevel& pad = *gym.equipment.pad;
    EXPECT_EQ(pad.currentLevel, 1);

    for (int level = 0; level < 3; ++level) {
        pad.BuySpeed();
    }
    // Two frames, one more than the removal needs when both rows are full, so a wrongly removed
    // pad would show.
    gym.world.Step(2, kStep);

    EXPECT_EQ(pad.SecondsToFinish(), 11);
    // currentLevel counts completed rows, not purchases: 1 at the start, 2 after one row, 3 after
    // both.
    EXPECT_EQ(pad.currentLevel, 2);
    EXPECT_TRUE(gym.equipment.pad);
    EXPECT_TRUE(gym.equipment.graphics);
    EXPECT_EQ(gym.feedback.Count("sound", "level up"), 0);
}

TEST(EquipmentUpgrades, CompletingBothRowsRemovesThePadWithTheGraphicsOnTheNextFrame) {
    Gym gym;
    EquipamentLevel& pad = *gym.equipment.pad;
    // Opened first, so that finding it closed at the end proves that the removal closed it.
    gym.equipment.panel->SetActive(true);
    for (int level = 0; level < 3; ++level) {
        pad.BuySpeed();
    }
    for (int level = 0; level < 3; ++level) {
        pad.BuyMoreMoney();
    }
    EXPECT_EQ(pad.currentLevel, 3);
    EXPECT_EQ(gym.equipment.station->valueMoneyDroped, 25);
    // The last purchase only completes the rows; the sound and the removal wait for the next
    // frame.
    EXPECT_EQ(gym.feedback.Count("sound", "level up"), 0);

    gym.world.Step(1, kStep);

    EXPECT_EQ(gym.feedback.Count("sound", "level up"), 1);
    EXPECT_FALSE(gym.equipment.panel->activeSelf());
    EXPECT_FALSE(gym.equipment.pad);
    EXPECT_FALSE(gym.equipment.graphics);
}

TEST(EquipmentUpgrades, ARestartReplaysTheSpeedCounterOfItsOwnEquipmentOnly) {
    engine::MemoryStore store;
    // Two saved levels replay as 20 - 2 * 3 = 14 seconds and a next price of 100 + 2 * 50 = 200.
    store.SetInt("GymSpeed 4", 2);
    Gym gym(&store);
    const EquipamentLevel& pad = *gym.equipment.pad;

    EXPECT_EQ(pad.SecondsToFinish(), 14);
    EXPECT_EQ(gym.equipment.speed.label->text, "200");
    EXPECT_EQ(Balls(gym.equipment.speed), "XX..");
    EXPECT_EQ(gym.equipment.money.label->text, "100");
    EXPECT_EQ(Balls(gym.equipment.money), "....");
    EXPECT_EQ(gym.equipment.station->valueMoneyDroped, 10);
    EXPECT_EQ(pad.currentLevel, 1);
    // Starting up with no saved money level must not write a counter of its own.
    EXPECT_FALSE(store.HasKey("GymMoney 4"));
}

TEST(EquipmentUpgrades, EachEquipmentKeepsItsOwnCounters) {
    Gym gym;
    const Equipment other = BuildEquipment(gym.world, 7, glm::vec3(10.0f, 0.0f, 0.0f));
    gym.world.Step(1, kStep);

    gym.equipment.pad->BuySpeed();
    gym.equipment.pad->BuyMoreMoney();
    other.pad->BuySpeed();
    other.pad->BuySpeed();

    // The equipment's index ends each key, which keeps 4 and 7 apart in the shared store.
    EXPECT_EQ(gym.world.prefs().GetInt("GymSpeed 4"), 1);
    EXPECT_EQ(gym.world.prefs().GetInt("GymMoney 4"), 1);
    EXPECT_EQ(gym.world.prefs().GetInt("GymSpeed 7"), 2);
    EXPECT_FALSE(gym.world.prefs().HasKey("GymMoney 7"));
    EXPECT_EQ(gym.equipment.pad->SecondsToFinish(), 17);
    EXPECT_EQ(other.pad->SecondsToFinish(), 14);
    EXPECT_EQ(other.station->valueMoneyDroped, 10);
}

TEST(EquipmentUpgrades, AFullyUpgradedEquipmentPlaysItsLevelUpAgainAtEveryStart) {
    engine::MemoryStore store;
    store.SetInt("GymSpeed 4", 3);
    store.SetInt("GymMoney 4", 3);
    Gym gym(&store);

    // The single frame in Gym's constructor already replays both rows and removes the pad. The
    // recorder exists before the equipment is built, so it catches that sound.
    EXPECT_EQ(gym.feedback.Count("sound", "level up"), 1);
    EXPECT_FALSE(gym.equipment.pad);
    EXPECT_FALSE(gym.equipment.graphics);
    EXPECT_EQ(gym.equipment.station->valueMoneyDroped, 25);
}

TEST(ChargeDisplay, FillsOnlyWhileTheAvatarWithMoneyStandsOnThePad) {
    Gym gym;
    EXPECT_FLOAT_EQ(gym.equipment.chargeBar->maxValue, 100.0f);
    gym.hub.SetWallet(0);
    gym.hub.StandOn(gym.equipment.pad->gameObject());
    gym.world.Step(upgrade_fixtures::FramesFor(1.0), kStep);
    EXPECT_FLOAT_EQ(gym.equipment.chargeBar->value, 0.0f);

    // One coin is far below the price of 100: the bar asks for some money, not for enough to buy a
    // level.
    gym.hub.SetWallet(1);
    gym.world.Step(upgrade_fixtures::FramesFor(1.0), kStep);
    EXPECT_GT(gym.equipment.chargeBar->value, 0.0f);

    // Nothing empties it again.
    const float charged = gym.equipment.chargeBar->value;
    gym.hub.StepOff();
    gym.world.Step(upgrade_fixtures::FramesFor(1.0), kStep);
    EXPECT_GE(gym.equipment.chargeBar->value, charged);
}

}  // namespace
