/*
 * Checks the grocery pad, whose drink upgrade raises the payout of the machines listed in the
 * GroceryManager. Grocery builds the hub, the machines and the pad, activates the pad once it is
 * wired, runs one frame and then funds the wallet. Tests press the buy methods directly and
 * compare wallet, labels, balls and payouts. Unlike the equipment counters, these levels are not
 * restored from the preference store.
 */
#include <string>

#include <gtest/gtest.h>

#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "UpgradeFixtures.h"
#include "engine/Log.h"
#include "engine/prefs/MemoryStore.h"
#include "game/people/GroceryManager.h"
#include "game/stations/GroceryMachine.h"
#include "game/upgrades/UpgradePassive.h"

namespace {

using testing_support::SoundHook;
using testing_support::TestWorld;
using upgrade_fixtures::Balls;
using upgrade_fixtures::kStep;
using upgrade_fixtures::Row;

// The grocery pad over two registered machines paying 5: drink at 100, 40 more a level,
// two levels from level 1, each adding 2 to every payout.
struct Grocery {
    // The pad object is activated only after its panel, prices and limits are set, and the first
    // frame runs before the wallet is filled.
    explicit Grocery(engine::PreferenceStore* store = nullptr)
        : world(Options(store)), feedback(world) {
        hub = upgrade_fixtures::BuildHub(world);
        auto* dispatcher = world.CreateObject("GroceryManager")->AddComponent<GroceryManager>();
        for (GroceryMachine*& machine : machines) {
            machine = world.CreateObject("machine")->AddComponent<GroceryMachine>();
            machine->valueToDrop = 5;
            // The pad receives no pointer to the machines; this list is what ties them to the
            // manager.
            dispatcher->grosseries.emplace_back(machine);
        }
        engine::SceneObject* object = upgrade_fixtures::BuildPadObject(world, "grocery pad");
        pad = object->AddComponent<UpgradePassive>();
        engine::SceneObject* panel = upgrade_fixtures::BuildPanel(world, "panel");
        drink = upgrade_fixtures::BuildRow(world, *panel, 4);
        income = world.CreateObject("income", &panel->transform())->AddComponent<engine::Text>();
        pad->uiUpgrade = panel;
        pad->drinkText = drink.label;
        pad->drinkTextIncome = income;
        pad->uiUpgradeBallsDrink = drink.balls;
        pad->drinkPrice = 100;
        pad->priceToIncreaseAfterBuyDrink = 40;
        pad->valueToIncreaseAfterBuyDrink = 2;
        pad->qtdMaxOfDrink = 2;
        pad->CannotBuyOn = SoundHook("refused");
        object->SetActive(true);
        world.Step(1, kStep);
        hub.SetWallet(1000);
    }

    // Static because the initializer list calls it before any member exists.
    static engine::World::Options Options(engine::PreferenceStore* store) {
        engine::World::Options options;
        options.prefs = store;
        return options;
    }

    // Must stay ahead of feedback, which is constructed from it.
    TestWorld world;
    testing_support::RecordingFeedback feedback;
    upgrade_fixtures::Hub hub;
    GroceryMachine* machines[2] = {nullptr, nullptr};
    UpgradePassive* pad = nullptr;
    Row drink;
    engine::Text* income = nullptr;
};

// The counter starts at 1, yet two levels can be bought. The wallet goes 1000 - 100 = 900, then
// 900 - 140 = 760, while each payout goes 5, 7, 9.
TEST(GroceryUpgrades, TwoDrinkLevelsRaiseEveryMachineAndTheIncomeLabelKeepsTheLastPrice) {
    Grocery grocery;
    EXPECT_EQ(grocery.pad->qtdDrink, 1);
    EXPECT_EQ(grocery.drink.label->text, "100");
    EXPECT_EQ(grocery.income->text, "100");

    grocery.pad->BuyDrink();
    EXPECT_EQ(grocery.hub.wallet(), 900);
    EXPECT_EQ(grocery.drink.label->text, "140");
    EXPECT_EQ(grocery.income->text, "140");
    EXPECT_EQ(grocery.machines[0]->valueToDrop, 7);
    EXPECT_EQ(grocery.machines[1]->valueToDrop, 7);
    EXPECT_TRUE(grocery.drink.button->interactable);

    grocery.pad->BuyDrink();
    EXPECT_EQ(grocery.hub.wallet(), 760);
    EXPECT_EQ(grocery.drink.label->text, "已满级");
    // The last purchase replaces the drink label but leaves the price of that purchase, 140, in
    // the income label.
    EXPECT_EQ(grocery.income->text, "140");
    EXPECT_EQ(grocery.machines[0]->valueToDrop, 9);
    EXPECT_EQ(grocery.machines[1]->valueToDrop, 9);
    EXPECT_FALSE(grocery.drink.button->interactable);
    // Two purchases leave three balls coloured; the fourth is spare, so any further colouring
    // would show.
    EXPECT_EQ(Balls(grocery.drink), "XXX.");
}

TEST(GroceryUpgrades, AShortWalletShowsThePopupAndPlaysTheRefusal) {
    Grocery grocery;
    // One below the price of 100, the largest wallet that must still be refused.
    grocery.hub.SetWallet(99);

    grocery.pad->BuyDrink();

    EXPECT_TRUE(grocery.hub.popupShown());
    EXPECT_EQ(grocery.feedback.Count("sound", "refused"), 1);
    EXPECT_EQ(grocery.hub.wallet(), 99);
    EXPECT_EQ(grocery.drink.label->text, "100");
    EXPECT_EQ(grocery.machines[0]->valueToDrop, 5);
    EXPECT_EQ(Balls(grocery.drink), "....");
}

TEST(GroceryUpgrades, TheFoodButtonOnlyWritesItsLine) {
    Grocery grocery;
    engine::LogCapture log;

    grocery.pad->BuyFood();

    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "comprei tempo"));
    // The wallet could pay for a level, so the unchanged amount shows that food charges nothing,
    // not that money ran out.
    EXPECT_EQ(grocery.hub.wallet(), 1000);
    EXPECT_EQ(grocery.drink.label->text, "100");
    EXPECT_FALSE(grocery.hub.popupShown());
}

TEST(GroceryUpgrades, NothingSurvivesARestart) {
    engine::MemoryStore store;
    {
        // The inner scope destroys the first world before the second one starts, while the store
        // outlives both. Buying to the limit first means that any saved level would change the
        // labels, payouts or button below.
        Grocery before(&store);
        before.pad->BuyDrink();
        before.pad->BuyDrink();
    }
    Grocery after(&store);

    EXPECT_EQ(after.drink.label->text, "100");
    EXPECT_EQ(after.income->text, "100");
    EXPECT_EQ(after.machines[0]->valueToDrop, 5);
    EXPECT_EQ(after.pad->qtdDrink, 1);
    EXPECT_TRUE(after.drink.button->interactable);
}

}  // namespace
