/*
 * Runs the two purchase rows of one gym equipment's pad and retires the pad when both are
 * complete. Each row is described by an UpgradeLadder built afresh for every call, so buying and
 * replaying saved levels go through the same prices, counters and effects. A completed row only
 * raises currentLevel; Update looks at that number each frame and does the retiring. Awake must
 * have found the parent components before Start replays the saved levels, because the more-money
 * effect writes to the equipment.
 */
#include "game/upgrades/EquipamentLevel.h"

#include "engine/data/Data.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/stations/EquipamentFeels.h"
#include "game/stations/GymEquipment.h"
#include "game/upgrades/LoadingUpdateUI.h"

void EquipamentLevel::BuySpeed() {
    AnswerPurchase(SpeedLadder().Buy(prefs()));
}

void EquipamentLevel::BuyMoreMoney() {
    AnswerPurchase(MoreMoneyLadder().Buy(prefs()));
}

void EquipamentLevel::Awake() {
    // Both parent lookups may come back empty: later uses test the reference first, so the pad
    // then runs without that equipment or its feedback.
    gymEquipmentScript.reset(gameObject().GetComponentInParent<GymEquipment>());
    equipamentFeels.reset(gameObject().GetComponentInParent<EquipamentFeels>());
    loadingUpdateUI.reset(GetComponent<LoadingUpdateUI>());
}

// Unlike the other pads, the slider is only given its range here; leaving resets it.
void EquipamentLevel::OnEnable() {
    if (engine::Slider* slider = timeToOpenSlider.get()) {
        slider->maxValue = static_cast<float>(_timeToOpen);
    }
}

void EquipamentLevel::Start() {
    // Must come before the replays, since a saved row that is already complete adds one through
    // RowComplete. Set afterwards, the 1 would wipe out those additions and the pad would stay for
    // good. It also overrides whatever value the scene file gave.
    currentLevel = 1;
    // Starting prices go up before the replays, so whatever a saved level writes to a label is not
    // overwritten by the unraised price.
    UpgradeLadder::ShowPrice(moreMoneyText, moreMoneyPrice);
    UpgradeLadder::ShowPrice(speedText, speedPrice);
    SpeedLadder().Replay(prefs());
    MoreMoneyLadder().Replay(prefs());
}

void EquipamentLevel::Update() {
    // Polled rather than called from the purchase, so rows completed by a press and rows completed
    // by the replay in Start end the same way: a pad saved with both rows full retires on its
    // first update.
    BecomeUpgraded();
    RunOpenSlider();
}

engine::SceneObject* EquipamentLevel::Panel() const {
    return upgradeuiPanel.get();
}

// Each level takes timeToDecrease off secondsToFinish: from 60 with a step of 5, three levels
// leave 45. The shortened time is not stored here, only the level counter's key is given, so a
// replay has to start from the scene's own value. Pads that share an indexGymEquipament would also
// share that counter. The steps capture this, so a ladder must not outlive its pad.
UpgradeLadder EquipamentLevel::SpeedLadder() {
    return UpgradeLadder{
        .price = speedPrice,
        .priceStep = valueToIncreaseAfterBuy,
        .levelCounter = qtdSpeed,
        .maximum = qtdMaxOfSpeed,
        .ballIndex = indexUpgradeBallSpeed,
        .priceLabel = speedText,
        .ballParent = speedUiBallsUpgradeParent,
        .button = speedButton,
        .counterKey = SavedKeys::IndexedKey(SavedKeys::kGymSpeedPrefix, indexGymEquipament),
        .completionStep = [this] { RowComplete(); },
        .effect = [this] { secondsToFinish -= timeToDecrease; },
    };
}

// Shares its price step with the speed row but has its own price, counter and key prefix, so
// buying in one row leaves the other's price alone.
UpgradeLadder EquipamentLevel::MoreMoneyLadder() {
    return UpgradeLadder{
        .price = moreMoneyPrice,
        .priceStep = valueToIncreaseAfterBuy,
        .levelCounter = qtdMoreMoney,
        .maximum = qtdMaxOfMM,
        .ballIndex = indexUpgradeBallMM,
        .priceLabel = moreMoneyText,
        .ballParent = moreMoneyUiBallsUpgradeParent,
        .button = mmButton,
        .counterKey = SavedKeys::IndexedKey(SavedKeys::kGymMoneyPrefix, indexGymEquipament),
        .completionStep = [this] { RowComplete(); },
        .effect =
            [this] {
                // The raise lands on the equipment, not on the pad, and so outlasts the pad's
                // removal. With bills worth 10 and a raise of 5, two levels make them worth 20.
                if (GymEquipment* equipment = gymEquipmentScript.get()) {
                    equipment->valueMoneyDroped += moneyToIncreaseAfterBuy;
                }
            },
    };
}

// Only counts. Leaving the removal to Update means the pad is not destroyed while one of its
// ladders is still in the middle of a purchase or replay.
void EquipamentLevel::RowComplete() {
    currentLevel += 1;
}

// currentLevel starts at 1 and each complete row adds one, so 3 means both are done.
void EquipamentLevel::BecomeUpgraded() {
    if (currentLevel <= 2) {
        return;
    }
    // Feedback starts before anything is taken away.
    if (EquipamentFeels* feels = equipamentFeels.get()) {
        feels->OnLevelUp.Invoke();
    }
    // Hidden by hand because the next call destroys this component only, which would leave an open
    // panel on screen with no pad to close it.
    Show(upgradeuiPanel.get(), false);
    // Members are still read below, so this relies on Destroy leaving the component usable until
    // the method returns.
    world().Destroy(this);
    if (GymEquipment* equipment = gymEquipmentScript.get()) {
        if (engine::SceneObject* graphics = equipment->upgradeGraphics.get()) {
            world().Destroy(graphics);
        }
    }
}

// The quoted names are the ones scene files use, so renaming a member must leave its string as it
// is. The slider, timing and step hooks listed here are inherited from UpgradePad and still need
// their own entries.
PUMPWICK_COMPONENT(EquipamentLevel, [](auto& c) {
    c.field("gymEquipmentScript", &EquipamentLevel::gymEquipmentScript)
        .field("equipamentFeels", &EquipamentLevel::equipamentFeels)
        .field("loadingUpdateUI", &EquipamentLevel::loadingUpdateUI)
        .field("priceToBuy", &EquipamentLevel::priceToBuy)
        .field("currentLevel", &EquipamentLevel::currentLevel)
        .field("secondsToFinish", &EquipamentLevel::secondsToFinish)
        .field("isPurchased", &EquipamentLevel::isPurchased)
        .field("mmButton", &EquipamentLevel::mmButton)
        .field("moreMoneyText", &EquipamentLevel::moreMoneyText)
        .field("moreMoneyUiBallsUpgradeParent", &EquipamentLevel::moreMoneyUiBallsUpgradeParent)
        .field("qtdMaxOfMM", &EquipamentLevel::qtdMaxOfMM)
        .field("qtdMoreMoney", &EquipamentLevel::qtdMoreMoney)
        .field("indexUpgradeBallMM", &EquipamentLevel::indexUpgradeBallMM)
        .field("speedButton", &EquipamentLevel::speedButton)
        .field("speedText", &EquipamentLevel::speedText)
        .field("speedUiBallsUpgradeParent", &EquipamentLevel::speedUiBallsUpgradeParent)
        .field("qtdMaxOfSpeed", &EquipamentLevel::qtdMaxOfSpeed)
        .field("qtdSpeed", &EquipamentLevel::qtdSpeed)
        .field("indexUpgradeBallSpeed", &EquipamentLevel::indexUpgradeBallSpeed)
        .field("upgradeuiPanel", &EquipamentLevel::upgradeuiPanel)
        .field("moreMoneyPrice", &EquipamentLevel::moreMoneyPrice)
        .field("speedPrice", &EquipamentLevel::speedPrice)
        .field("valueToIncreaseAfterBuy", &EquipamentLevel::valueToIncreaseAfterBuy)
        .field("moneyToIncreaseAfterBuy", &EquipamentLevel::moneyToIncreaseAfterBuy)
        .field("_timeToOpen", &EquipamentLevel::_timeToOpen)
        .field("timeToDecrease", &EquipamentLevel::timeToDecrease)
        .field("timeToOpenSlider", &EquipamentLevel::timeToOpenSlider)
        .field("_havePlayer", &EquipamentLevel::_havePlayer)
        .field("PlayerStepOn", &EquipamentLevel::PlayerStepOn)
        .field("PlayerStepOut", &EquipamentLevel::PlayerStepOut)
        .field("CannotBuyOn", &EquipamentLevel::CannotBuyOn)
        .field("CannotBuyOut", &EquipamentLevel::CannotBuyOut)
        .field("indexGymEquipament", &EquipamentLevel::indexGymEquipament)
        .op("BuySpeed", &EquipamentLevel::BuySpeed)
        .op("BuyMoreMoney", &EquipamentLevel::BuyMoreMoney);
});
