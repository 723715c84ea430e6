#pragma once

#include "engine/data/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class PreferenceStore;
}

class SinglePlayerMoneyManager;

// The avatar's wallet: every change is shown on the money counter and saved at once.
class PlayerMoney : public engine::Component {
public:
    engine::Ref<engine::SceneObject> moneySpawnPoint;  // where paid bills leave the avatar
    // The flying bill (a MagnetMoney template); its moneyToGive is every buy pad's bill value.
    engine::PrefabRef moneyPrefab;
    int startingMoney = 0;  // the balance of every run until the tutorial is finished
    int currentMoney = 0;   // read freely; changed only through AddMoney and LoseMoney
    engine::Ref<SinglePlayerMoneyManager> SP_MoneyManager;

    void AddMoney(int moneyToGain);
    // Does nothing at all while the balance is 0 or less; otherwise may go below 0.
    void LoseMoney(int moneyToLose);

    // Whether a start brings back the saved balance; until the tutorial is finished every
    // start begins again from startingMoney.
    static bool RestoresSavedBalance(const engine::PreferenceStore& prefs);

    int StartPriority() const override;
    void Start() override;
};
