#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/MemoryStore.h"
#include "engine/scene/World.h"
#include "game/core/SavedKeys.h"
#include "game/offline/WelcomeBack.h"
#include "game/stations/GroceryMachine.h"
#include "sim/Autopilot.h"
#include "sim/GameSession.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMoney = 500;
constexpr double kAwayMinutes = 60;

// A gym whose tutorial is done, with the grocery room and both its machines bought.
std::unique_ptr<engine::MemoryStore> GrocerySave() {
    auto save = std::make_unique<engine::MemoryStore>();
    save->SetInt(SavedKeys::kTutorialDone, 1);
    save->SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
    save->SetInt(SavedKeys::kMoney, kMoney);
    save->SetInt(SavedKeys::kIsGrocery, 1);
    save->SetString(SavedKeys::kLastFrameClock, "1700000000");
    for (int index = 1; index <= 2; ++index) {
        save->SetString(SavedKeys::IndexedKey(SavedKeys::kGroceryPrefix, index),
                        SavedKeys::kGroceryMarker);
    }
    return save;
}

// What the scene's bought machines pay over `seconds` at their scene-data payouts.
int SceneMachinesPayOver(engine::World& world, double seconds) {
    int total = 0;
    for (const GroceryMachine* machine : world.FindObjectsOfType<GroceryMachine>()) {
        if (machine->isPurchased) {
            total +=
                static_cast<int>(std::floor(seconds / machine->timerStart)) * machine->valueToDrop;
        }
    }
    return total;
}

// The gym's own card, answered by the autopilot as a player would: the video is watched,
// so the wallet gets twice what the machines earned in the hour away.
TEST(OfflineScenario, TheGymCardPaysTheMachinesForTheHourAwayAndTheAutopilotCollects) {
    SessionOptions options;
    options.ownClock = true;
    options.awayMinutes = kAwayMinutes;
    GameSession session(options);
    std::string error;
    ASSERT_TRUE(session.Open(&error, GrocerySave())) << error;
    engine::World& world = session.world();
    Autopilot autopilot(world, true);
    WelcomeBack* card = nullptr;
    for (int frame = 0; frame < 600 && (card == nullptr || card->paid() == 0); ++frame) {
        autopilot.BeforeFrame();
        world.Frame(kFrame);
        card = world.FindObjectOfType<WelcomeBack>();
    }
    ASSERT_NE(card, nullptr);
    const int earned = SceneMachinesPayOver(world, kAwayMinutes * 60);
    EXPECT_GT(earned, 0);
    EXPECT_EQ(card->awaySeconds(), 3600);
    EXPECT_EQ(card->earned(), earned);
    EXPECT_EQ(card->paid(), 2 * earned);
    EXPECT_FALSE(card->cardOpen());
    EXPECT_GE(session.store().GetInt(SavedKeys::kMoney), kMoney + 2 * earned);
}

}  // namespace
