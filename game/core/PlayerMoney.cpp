#include "game/core/PlayerMoney.h"

#include <limits>

#include "engine/data/Registry.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/SavedKeys.h"
#include "game/core/SinglePlayerMoneyManager.h"
#include "game/core/StartOrder.h"

namespace {

// The balance stays a saved int, so a long-lived save stops at the top of the range instead
// of wrapping round to a debt; a debt, likewise, stops at the bottom.
int SaturatingSum(int balance, long long change) {
    const long long sum = static_cast<long long>(balance) + change;
    if (sum > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (sum < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}

}  // namespace

void PlayerMoney::AddMoney(int moneyToGain) {
    currentMoney = SaturatingSum(currentMoney, moneyToGain);
    if (SinglePlayerMoneyManager* counter = SP_MoneyManager.get()) {
        counter->UpdateMoneyText(currentMoney);
    }
    prefs().SetInt(SavedKeys::kMoney, currentMoney);
}

void PlayerMoney::LoseMoney(int moneyToLose) {
    if (currentMoney <= 0) {
        return;
    }
    currentMoney = SaturatingSum(currentMoney, -static_cast<long long>(moneyToLose));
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
    AddMoney(amount);
}

PUMPWICK_COMPONENT(PlayerMoney, [](auto& c) {
    c.field("moneySpawnPoint", &PlayerMoney::moneySpawnPoint)
        .field("moneyPrefab", &PlayerMoney::moneyPrefab)
        .field("startingMoney", &PlayerMoney::startingMoney)
        .field("SP_MoneyManager", &PlayerMoney::SP_MoneyManager);
});
