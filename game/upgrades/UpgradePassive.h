#pragma once

#include "engine/scene/Ref.h"
#include "game/upgrades/UpgradePad.h"

namespace engine {
class Text;
}  // namespace engine

// The grocery corner's pad: a drink row that raises every grocery machine's payout, and a
// food button that does nothing. It saves nothing and is never removed.
class UpgradePassive : public UpgradePad {
public:
    engine::Ref<engine::SceneObject> uiUpgrade;
    engine::Ref<engine::Text> clothesText;
    engine::Ref<engine::Text> foodText;
    int clothesPrice = 0;
    int foodPrice = 0;
    int valueToIncreaseAfterBuy = 0;
    float timeToDecrease = 0.0f;
    engine::Ref<engine::Text> drinkText;
    engine::Ref<engine::Text> drinkTextIncome;  // echoes drinkText until the row is complete
    int priceToIncreaseAfterBuyDrink = 0;
    int valueToIncreaseAfterBuyDrink = 0;  // added to every machine's payout per level
    int drinkPrice = 0;
    int qtdMaxOfDrink = 0;
    engine::Ref<engine::SceneObject> uiUpgradeBallsDrink;  // the drink button sits above it
    int indexUpgradeBallsChild = 0;
    int qtdDrink = 1;
    engine::Ref<engine::SceneObject> cameraZoomOut;

    // Row buttons and the panel's close button.
    void BuyDrink();
    void BuyFood();
    void Close();

    void Start() override;

protected:
    engine::SceneObject* Panel() const override;
    engine::SceneObject* ZoomOut() const override;

private:
    void RaiseGroceryIncome();
    void DisableDrinkButton();
};
