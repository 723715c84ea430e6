/*
 * Runs the grocery pad's panel, whose drink row raises the payout of the grocery machines the
 * manager lists. The row goes through UpgradeLadder's static steps in its own order, keeping its
 * price, counter and ball index in the pad's fields. Opening and closing come from UpgradePad,
 * which asks this class for the panel and the zoom-out object.
 */
#include "game/upgrades/UpgradePassive.h"

#include "engine/Log.h"
#include "engine/data/Data.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/people/GroceryManager.h"
#include "game/stations/GroceryMachine.h"
#include "game/upgrades/UpgradeLadder.h"

// Nothing here is saved: the drink row and every machine's payout start afresh each run.
// The row completes only once its counter passes the maximum, so with the counter
// starting at 1 it sells qtdMaxOfDrink levels.
void UpgradePassive::BuyDrink() {
    // The hook runs on every refusal for lack of money, even when the row reads as complete and
    // the popup therefore stays hidden.
    if (UpgradeLadder::ShortOfMoney(drinkPrice, drinkText)) {
        CannotBuyOn.Invoke();
        return;
    }
    // This stands before Pay, so a completed row takes no money even if no button was found to
    // disable.
    if (qtdDrink > qtdMaxOfDrink) {
        return;
    }
    UpgradeLadder::Pay(drinkPrice);
    UpgradeLadder::ColourBall(uiUpgradeBallsDrink, indexUpgradeBallsChild);
    indexUpgradeBallsChild += 1;
    qtdDrink += 1;
    // With qtdDrink at 1 and a maximum of 3, purchases leave it at 2, 3 and 4, and the third
    // completes the row. At a price of 100 and a step of 50 they cost 100, 150 and 200.
    if (qtdDrink > qtdMaxOfDrink) {
        UpgradeLadder::ShowMaxLevel(drinkText);
        // The index has already moved on, so this lights the ball after the one just bought; an
        // index past the last ball is ignored.
        UpgradeLadder::ColourBall(uiUpgradeBallsDrink, indexUpgradeBallsChild);
        DisableDrinkButton();
    } else {
        drinkPrice += priceToIncreaseAfterBuyDrink;
        UpgradeLadder::ShowPrice(drinkText, drinkPrice);
        UpgradeLadder::ShowPrice(drinkTextIncome, drinkPrice);
    }
    // Both branches lead here, so the completing level raises the payout like the others.
    RaiseGroceryIncome();
}

void UpgradePassive::BuyFood() {
    engine::LogInfo("comprei tempo");
}

void UpgradePassive::Close() {
    ClosePanel();
}

void UpgradePassive::Start() {
    // This gives the slider its range and zero before Update starts adding time to it.
    ResetOpenSlider();
    UpgradeLadder::ShowPrice(drinkText, drinkPrice);
    UpgradeLadder::ShowPrice(drinkTextIncome, drinkPrice);
}

engine::SceneObject* UpgradePassive::Panel() const {
    return uiUpgrade.get();
}

engine::SceneObject* UpgradePassive::ZoomOut() const {
    return cameraZoomOut.get();
}

// Machines bought later keep their scene payout.
void UpgradePassive::RaiseGroceryIncome() {
    const GroceryManager* dispatcher = GroceryManager::Instance();
    if (dispatcher == nullptr) {
        return;
    }
    for (const engine::Ref<GroceryMachine>& entry : dispatcher->grosseries) {
        if (GroceryMachine* machine = entry.get()) {
            // The raise is a flat sum per level: a payout of 10 with an increase of 5 becomes 20
            // after two levels.
            machine->valueToDrop += valueToIncreaseAfterBuyDrink;
        }
    }
}

// The drink button is the nearest one at or above the ball parent.
void UpgradePassive::DisableDrinkButton() {
    // The row has no button field, so the button is looked up from the ball parent; without one
    // the row is closed by its counter alone.
    const engine::SceneObject* balls = uiUpgradeBallsDrink.get();
    if (balls == nullptr) {
        return;
    }
    if (engine::Button* button = balls->GetComponentInParent<engine::Button>()) {
        button->interactable = false;
    }
}

PUMPWICK_COMPONENT(UpgradePassive, [](auto& c) {
    c.field("_timeToOpen", &UpgradePassive::_timeToOpen)
        .field("_havePlayer", &UpgradePassive::_havePlayer)
        .field("uiUpgrade", &UpgradePassive::uiUpgrade)
        .field("clothesText", &UpgradePassive::clothesText)
        .field("foodText", &UpgradePassive::foodText)
        .field("timeToOpenSlider", &UpgradePassive::timeToOpenSlider)
        .field("clothesPrice", &UpgradePassive::clothesPrice)
        .field("foodPrice", &UpgradePassive::foodPrice)
        .field("valueToIncreaseAfterBuy", &UpgradePassive::valueToIncreaseAfterBuy)
        .field("timeToDecrease", &UpgradePassive::timeToDecrease)
        .field("drinkText", &UpgradePassive::drinkText)
        .field("drinkTextIncome", &UpgradePassive::drinkTextIncome)
        .field("priceToIncreaseAfterBuyDrink", &UpgradePassive::priceToIncreaseAfterBuyDrink)
        .field("valueToIncreaseAfterBuyDrink", &UpgradePassive::valueToIncreaseAfterBuyDrink)
        .field("drinkPrice", &UpgradePassive::drinkPrice)
        .field("qtdMaxOfDrink", &UpgradePassive::qtdMaxOfDrink)
        .field("uiUpgradeBallsDrink", &UpgradePassive::uiUpgradeBallsDrink)
        .field("indexUpgradeBallsChild", &UpgradePassive::indexUpgradeBallsChild)
        .field("qtdDrink", &UpgradePassive::qtdDrink)
        .field("cameraZoomOut", &UpgradePassive::cameraZoomOut)
        .field("PlayerStepOn", &UpgradePassive::PlayerStepOn)
        .field("PlayerStepOut", &UpgradePassive::PlayerStepOut)
        .field("CannotBuyOn", &UpgradePassive::CannotBuyOn)
        .field("CannotBuyOut", &UpgradePassive::CannotBuyOut)
        .op("BuyDrink", &UpgradePassive::BuyDrink)
        .op("BuyFood", &UpgradePassive::BuyFood)
        .op("Close", &UpgradePassive::Close);
});
