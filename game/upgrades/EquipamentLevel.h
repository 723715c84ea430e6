#pragma once

#include "game/upgrades/UpgradeLadder.h"
#include "game/upgrades/UpgradePad.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class EquipamentFeels;
class GymEquipment;
class LoadingUpdateUI;

// The upgrade pad of one gym equipment: a speed row that shortens its workouts and a
// more-money row that raises the value of its bills. Once both rows are complete the pad
// plays the equipment's level-up feedback and removes itself with the upgrade graphics.
class EquipamentLevel : public UpgradePad {
public:
    engine::Ref<GymEquipment> gymEquipmentScript;  // found among the parents at creation
    engine::Ref<EquipamentFeels> equipamentFeels;  // found among the parents at creation
    engine::Ref<LoadingUpdateUI> loadingUpdateUI;  // found on this object at creation
    int priceToBuy = 0;
    int currentLevel = 0;      // 1 with no row complete, 3 with both
    int secondsToFinish = 0;   // workout length offered to this equipment's clients
    bool isPurchased = false;  // read by the charge display only

    engine::Ref<engine::Button> mmButton;
    engine::Ref<engine::Text> moreMoneyText;
    engine::Ref<engine::SceneObject> moreMoneyUiBallsUpgradeParent;
    int qtdMaxOfMM = 0;
    int qtdMoreMoney = 0;
    int indexUpgradeBallMM = 0;

    engine::Ref<engine::Button> speedButton;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::SceneObject> speedUiBallsUpgradeParent;
    int qtdMaxOfSpeed = 0;
    int qtdSpeed = 0;
    int indexUpgradeBallSpeed = 0;

    engine::Ref<engine::SceneObject> upgradeuiPanel;
    int moreMoneyPrice = 0;
    int speedPrice = 0;
    int valueToIncreaseAfterBuy = 0;  // price step of both rows
    int moneyToIncreaseAfterBuy = 0;  // added to the equipment's bill value per level
    int timeToDecrease = 0;           // seconds taken off the workout per speed level
    int indexGymEquipament = 0;       // this pad's number in its counter keys

    int SecondsToFinish() const { return secondsToFinish; }
    void SecondsToFinish(int value) { secondsToFinish = value; }

    // Row buttons.
    void BuySpeed();
    void BuyMoreMoney();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

protected:
    engine::SceneObject* Panel() const override;

private:
    UpgradeLadder SpeedLadder();
    UpgradeLadder MoreMoneyLadder();
    void RowComplete();
    // Once both rows are complete: feedback, panel hidden, pad and graphics gone.
    void BecomeUpgraded();
};
