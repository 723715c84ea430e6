/*
 * Changes the balance, shows it and stores it, in that order, on every gain or accepted loss.
 * Start sends the opening amount through AddMoney, so the counter and the saved value are filled
 * by the same path as later gains.
 */
#include "game/core/PlayerMoney.h"

#include "engine/data/Registry.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/SavedKeys.h"
#include "game/core/SinglePlayerMoneyManager.h"
#include "game/core/StartOrder.h"

void PlayerMoney::AddMoney(int moneyToGain) {
    currentMoney = currentMoney + moneyToGain;
    if (SinglePlayerMoneyManager* counter = SP_MoneyManager.get()) {
        counter->UpdateMoneyText(currentMoney);
    }
    prefs().SetInt(SavedKeys::kMoney, currentMoney);
}

void PlayerMoney::LoseMoney(int moneyToLose) {
    // The test looks at the balance, not the price: with 5 left, losing 8 gives -3, and the next
    // loss is then ignored.
    if (currentMoney <= 0) {
        return;
    }
    currentMoney = currentMoney - moneyToLose;
    if (SinglePlayerMoneyManager* counter = SP_MoneyManager.get()) {
        counter->UpdateMoneyText(currentMoney);
    }
    prefs().SetInt(SavedKeys::kMoney, currentMoney);
}

int PlayerMoney::StartPriority() const {
    return StartOrder::kPlayerMoneyStart;
}

bool PlayerMoney::RestoresSavedBalance(const engine::PreferenceStore& prefs) {
    return prefs.HasKey(SavedKeys::kDoneTutorialMoney);
}

void PlayerMoney::Start() {
    const int amount =
        RestoresSavedBalance(prefs()) ? prefs().GetInt(SavedKeys::kMoney) : startingMoney;
    // Adds to the balance rather than setting it, so currentMoney has to be 0 here for the amount
    // to come out right.
    AddMoney(amount);
}

PUMPWICK_COMPONENT(PlayerMoney, [](auto& c) {
    c.field("moneySpawnPoint", &PlayerMoney::moneySpawnPoint)
        .field("moneyPrefab", &PlayerMoney::moneyPrefab)
        .field("startingMoney", &PlayerMoney::startingMoney)
        .field("SP_MoneyManager", &PlayerMoney::SP_MoneyManager);
});
