#include "game/upgrades/UpgradeLockers.h"

#include "engine/data/Registry.h"
#include "engine/feel/HookField.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/people/LockerManager.h"
#include "game/stations/Locker.h"

void UpgradeLockers::BuySpeed() {
    if (SpeedLadder().Buy(prefs()) == UpgradeLadder::Purchase::ShortOfMoney) {
        CannotBuyOn.Invoke();
    }
}

void UpgradeLockers::BuyCapacity() {
    if (UpgradeLadder::ShortOfMoney(capacityPrice, capacityText)) {
        CannotBuyOn.Invoke();
        return;
    }
    if (qtdLockers > qtdMaxOfLockers) {
        return;
    }
    ShowNextHiddenLocker();
    UpgradeLadder::Pay(capacityPrice);
    capacityPrice += valueToIncreaseAfterBuy;
    const bool completed = ShowLockerRowLevel();
    UpgradeLadder::CountLevel(
        prefs(), SavedKeys::IndexedKey(SavedKeys::kLockerCapacityPrefix, indexLockerButton));
    if (completed) {
        SelfDestruct();
    }
    indexUpgradeBallLockers += 1;
}

void UpgradeLockers::Close() {
    ClosePanel();
}

void UpgradeLockers::Start() {
    UpgradeLadder::ShowPrice(capacityText, capacityPrice);
    UpgradeLadder::ShowPrice(speedText, speedPrice);
    ResetOpenSlider();
    SpeedLadder().Replay(prefs());
    ReplayLockers();
}

engine::SceneObject* UpgradeLockers::Panel() const {
    return uiUpgrade.get();
}

engine::SceneObject* UpgradeLockers::ZoomOut() const {
    return cameraZoomOut.get();
}

UpgradeLadder UpgradeLockers::SpeedLadder() {
    return UpgradeLadder{
        .price = speedPrice,
        .priceStep = valueToIncreaseAfterBuy,
        .levelCounter = qtdSpeed,
        .maximum = qtdMaxOfSpeed,
        .ballIndex = indexUpgradeBallSpeed,
        .priceLabel = speedText,
        .ballParent = speedUiBallsUpgradeParent,
        .button = speedButton,
        .counterKey = SavedKeys::IndexedKey(SavedKeys::kLockerSpeedPrefix, indexLockerButton),
        .completionStep = [this] { SpeedRowComplete(); },
        .effect = [this] { SpeedUpLockers(); },
    };
}

// Hidden lockers are reached too, so a locker shown later already works at the new speed.
void UpgradeLockers::SpeedUpLockers() {
    const LockerManager* dispatcher = LockerManager::Instance();
    if (dispatcher == nullptr) {
        return;
    }
    for (const engine::Ref<Locker>& entry : dispatcher->lockers) {
        Locker* locker = entry.get();
        if (locker != nullptr && locker->myNumber == myNumber) {
            locker->timeToFinish -= timeToDecrease;
        }
    }
}

void UpgradeLockers::SpeedRowComplete() {
    lightFxOnGround.Invoke();
    SelfDestruct();
}

// The locker's own start then keeps it shown as bought and puts it to work.
void UpgradeLockers::ShowNextHiddenLocker() {
    const LockerManager* dispatcher = LockerManager::Instance();
    if (dispatcher == nullptr) {
        return;
    }
    for (const engine::Ref<Locker>& entry : dispatcher->lockers) {
        Locker* locker = entry.get();
        if (locker == nullptr || locker->gameObject().activeInHierarchy() ||
            locker->myNumber != myNumber) {
            continue;
        }
        prefs().SetString(SavedKeys::IndexedKey(SavedKeys::kLockerPrefix, locker->indexLocker),
                          SavedKeys::kLockerMarker);
        qtdLockers += 1;
        locker->gameObject().SetActive(true);
        locker->startBought = true;
        return;
    }
}

bool UpgradeLockers::ShowLockerRowLevel() {
    if (qtdLockers < qtdMaxOfLockers) {
        UpgradeLadder::ShowPrice(capacityText, capacityPrice);
        UpgradeLadder::ColourBall(capacityUiBallsUpgradeParent, indexUpgradeBallLockers);
        return false;
    }
    UpgradeLadder::ShowMaxLevel(capacityText);
    UpgradeLadder::ColourBall(capacityUiBallsUpgradeParent, indexUpgradeBallLockers);
    UpgradeLadder::Disable(moreLockerButton);
    return true;
}

// Only the row comes back here; each bought locker restores itself from its own key.
void UpgradeLockers::ReplayLockers() {
    const std::string key =
        SavedKeys::IndexedKey(SavedKeys::kLockerCapacityPrefix, indexLockerButton);
    if (!prefs().HasKey(key)) {
        return;
    }
    const int saved = prefs().GetInt(key);
    for (int level = 0; level < saved; ++level) {
        if (qtdLockers > qtdMaxOfLockers) {
            continue;
        }
        qtdLockers += 1;
        capacityPrice += valueToIncreaseAfterBuy;
        if (ShowLockerRowLevel()) {
            SelfDestruct();
        }
        indexUpgradeBallLockers += 1;
    }
}

void UpgradeLockers::SelfDestruct() {
    if (!UpgradeLadder::ReadsMaxLevel(speedText) || !UpgradeLadder::ReadsMaxLevel(capacityText)) {
        return;
    }
    Show(cameraZoomOut.get(), false);
    onDestroyHook.Invoke();
    world().Destroy(&gameObject(), timeToDestroy);
}

PUMPWICK_COMPONENT(UpgradeLockers, [](auto& c) {
    c.field("myNumber", &UpgradeLockers::myNumber)
        .field("_timeToOpen", &UpgradeLockers::_timeToOpen)
        .field("_havePlayer", &UpgradeLockers::_havePlayer)
        .field("uiUpgrade", &UpgradeLockers::uiUpgrade)
        .field("capacityText", &UpgradeLockers::capacityText)
        .field("speedText", &UpgradeLockers::speedText)
        .field("timeToOpenSlider", &UpgradeLockers::timeToOpenSlider)
        .field("speedButton", &UpgradeLockers::speedButton)
        .field("speedUiBallsUpgradeParent", &UpgradeLockers::speedUiBallsUpgradeParent)
        .field("qtdMaxOfSpeed", &UpgradeLockers::qtdMaxOfSpeed)
        .field("qtdSpeed", &UpgradeLockers::qtdSpeed)
        .field("indexUpgradeBallSpeed", &UpgradeLockers::indexUpgradeBallSpeed)
        .field("lightFxOnGround", &UpgradeLockers::lightFxOnGround)
        .field("moreLockerButton", &UpgradeLockers::moreLockerButton)
        .field("capacityUiBallsUpgradeParent", &UpgradeLockers::capacityUiBallsUpgradeParent)
        .field("qtdMaxOfLockers", &UpgradeLockers::qtdMaxOfLockers)
        .field("qtdLockers", &UpgradeLockers::qtdLockers)
        .field("indexUpgradeBallLockers", &UpgradeLockers::indexUpgradeBallLockers)
        .field("capacityPrice", &UpgradeLockers::capacityPrice)
        .field("speedPrice", &UpgradeLockers::speedPrice)
        .field("valueToIncreaseAfterBuy", &UpgradeLockers::valueToIncreaseAfterBuy)
        .field("timeToDecrease", &UpgradeLockers::timeToDecrease)
        .field("timeToDestroy", &UpgradeLockers::timeToDestroy)
        .field("cameraZoomOut", &UpgradeLockers::cameraZoomOut)
        .field("PlayerStepOn", &UpgradeLockers::PlayerStepOn)
        .field("PlayerStepOut", &UpgradeLockers::PlayerStepOut)
        .field("CannotBuyOn", &UpgradeLockers::CannotBuyOn)
        .field("CannotBuyOut", &UpgradeLockers::CannotBuyOut)
        .field("OnDestroy", &UpgradeLockers::onDestroyHook)
        .field("indexLockerButton", &UpgradeLockers::indexLockerButton)
        .op("BuySpeed", &UpgradeLockers::BuySpeed)
        .op("BuyCapacity", &UpgradeLockers::BuyCapacity)
        .op("Close", &UpgradeLockers::Close);
});
