#include "game/upgrades/UpgradeReception.h"

#include "engine/data/Registry.h"
#include "engine/feel/HookField.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/people/Qmanager.h"
#include "game/people/ReceptionManager.h"
#include "game/stations/ReceptionDesk.h"

void UpgradeReception::BuySpeed() {
    if (SpeedLadder().Buy(prefs()) == UpgradeLadder::Purchase::ShortOfMoney) {
        CannotBuyOn.Invoke();
    }
}

void UpgradeReception::BuyCapacity() {
    if (UpgradeLadder::ShortOfMoney(capacityPrice, capacityText)) {
        CannotBuyOn.Invoke();
        return;
    }
    if (qtdReceptions > qtdMaxOfReceptions) {
        return;
    }
    ShowNextHiddenDesk();
    UpgradeLadder::Pay(capacityPrice);
    capacityPrice += valueToIncreaseAfterBuy;
    const bool completed = ShowDeskRowLevel();
    UpgradeLadder::CountLevel(
        prefs(), SavedKeys::IndexedKey(SavedKeys::kReceptionCapacityPrefix, indexReceptionButton));
    if (completed) {
        SelfDestruct();
    }
    indexUpgradeBallReceptions += 1;
}

// The queue row refuses a short wallet with the popup alone, no hook.
void UpgradeReception::BuyQueueCapacity() {
    if (UpgradeLadder::ShortOfMoney(queueCapacityPrice, queueCapacityPriceText)) {
        return;
    }
    if (qtdCapacityQueue > qtdMaxCapacityQueue) {
        return;
    }
    UpgradeLadder::Pay(queueCapacityPrice);
    const bool completed = LengthenQueue();
    UpgradeLadder::CountLevel(
        prefs(), SavedKeys::IndexedKey(SavedKeys::kReceptionQueuePrefix, indexReceptionButton));
    if (completed) {
        SelfDestruct();
    }
    indexUpgradeBallsCapacityQueue += 1;
}

void UpgradeReception::Close() {
    ClosePanel();
}

void UpgradeReception::Start() {
    UpgradeLadder::ShowPrice(capacityText, capacityPrice);
    UpgradeLadder::ShowPrice(speedText, speedPrice);
    UpgradeLadder::ShowPrice(queueCapacityPriceText, queueCapacityPrice);
    ResetOpenSlider();
    SpeedLadder().Replay(prefs());
    ReplayDesks();
    ReplayQueue();
}

engine::SceneObject* UpgradeReception::Panel() const {
    return uiUpgrade.get();
}

engine::SceneObject* UpgradeReception::ZoomOut() const {
    return cameraZoomOut.get();
}

UpgradeLadder UpgradeReception::SpeedLadder() {
    return UpgradeLadder{
        .price = speedPrice,
        .priceStep = valueToIncreaseAfterBuy,
        .levelCounter = qtdSpeed,
        .maximum = qtdMaxOfSpeed,
        .ballIndex = indexUpgradeBallSpeed,
        .priceLabel = speedText,
        .ballParent = speedUiBallsUpgradeParent,
        .button = speedButton,
        .counterKey = SavedKeys::IndexedKey(SavedKeys::kReceptionSpeedPrefix, indexReceptionButton),
        .completionStep = [this] { SpeedRowComplete(); },
        .effect = [this] { SpeedUpDesks(); },
    };
}

// Hidden desks are reached too, so a desk shown later already serves at the new speed.
void UpgradeReception::SpeedUpDesks() {
    const ReceptionManager* dispatcher = ReceptionManager::Instance();
    if (dispatcher == nullptr) {
        return;
    }
    for (const engine::Ref<ReceptionDesk>& entry : dispatcher->receptions) {
        ReceptionDesk* desk = entry.get();
        if (desk != nullptr && desk->myNumber == myNumber) {
            desk->timeToUpgrade -= timeToDecrease;
        }
    }
}

void UpgradeReception::SpeedRowComplete() {
    lightFxOnGround.Invoke();
    SelfDestruct();
}

// The desk's own start then shows it as bought and puts it to work.
void UpgradeReception::ShowNextHiddenDesk() {
    const ReceptionManager* dispatcher = ReceptionManager::Instance();
    if (dispatcher == nullptr) {
        return;
    }
    for (const engine::Ref<ReceptionDesk>& entry : dispatcher->receptions) {
        ReceptionDesk* desk = entry.get();
        if (desk == nullptr || desk->gameObject().activeInHierarchy() ||
            desk->myNumber != myNumber) {
            continue;
        }
        prefs().SetString(SavedKeys::IndexedKey(SavedKeys::kReceptionPrefix, desk->indexReception),
                          SavedKeys::kReceptionMarker);
        qtdReceptions += 1;
        desk->gameObject().SetActive(true);
        desk->startBought = true;
        return;
    }
}

// One ball per level here, the completing one included; no light on the ground.
bool UpgradeReception::ShowDeskRowLevel() {
    if (qtdReceptions < qtdMaxOfReceptions) {
        UpgradeLadder::ShowPrice(capacityText, capacityPrice);
        UpgradeLadder::ColourBall(capacityUiBallsUpgradeParent, indexUpgradeBallReceptions);
        return false;
    }
    UpgradeLadder::ShowMaxLevel(capacityText);
    UpgradeLadder::ColourBall(capacityUiBallsUpgradeParent, indexUpgradeBallReceptions);
    UpgradeLadder::Disable(moreReceptionsButton);
    return true;
}

// Only the row comes back here; each bought desk restores itself from its own key.
void UpgradeReception::ReplayDesks() {
    const std::string key =
        SavedKeys::IndexedKey(SavedKeys::kReceptionCapacityPrefix, indexReceptionButton);
    if (!prefs().HasKey(key)) {
        return;
    }
    const int saved = prefs().GetInt(key);
    for (int level = 0; level < saved; ++level) {
        if (qtdReceptions > qtdMaxOfReceptions) {
            continue;
        }
        qtdReceptions += 1;
        capacityPrice += valueToIncreaseAfterBuy;
        if (ShowDeskRowLevel()) {
            SelfDestruct();
        }
        indexUpgradeBallReceptions += 1;
    }
}

bool UpgradeReception::LengthenQueue() {
    if (Qmanager* queue = qmanager.get()) {
        queue->slots += 2;
    }
    qtdCapacityQueue += 1;
    queueCapacityPrice += valueToIncreaseAfterBuyQueue;
    if (qtdCapacityQueue < qtdMaxCapacityQueue) {
        UpgradeLadder::ShowPrice(queueCapacityPriceText, queueCapacityPrice);
        SwitchQueueGraphic();
        UpgradeLadder::ColourBall(queueCapacityUiBallsUpgradeParent,
                                  indexUpgradeBallsCapacityQueue);
        return false;
    }
    UpgradeLadder::ShowMaxLevel(queueCapacityPriceText);
    UpgradeLadder::ColourBall(queueCapacityUiBallsUpgradeParent, indexUpgradeBallsCapacityQueue);
    UpgradeLadder::Disable(moreQueueButton);
    SwitchQueueGraphic();
    return true;
}

void UpgradeReception::SwitchQueueGraphic() {
    const engine::SceneObject* graphics = queueParentToChange.get();
    if (graphics == nullptr) {
        return;
    }
    const auto& children = graphics->transform().children();
    const auto show = [&children](int index, bool shown) {
        if (index >= 0 && index < static_cast<int>(children.size())) {
            children[index]->gameObject().SetActive(shown);
        }
    };
    show(indexQueueCapacityParent, false);
    indexQueueCapacityParent += 1;
    show(indexQueueCapacityParent, true);
}

// The queue keeps no saved length: its extra places are added again at every start.
void UpgradeReception::ReplayQueue() {
    const std::string key =
        SavedKeys::IndexedKey(SavedKeys::kReceptionQueuePrefix, indexReceptionButton);
    if (!prefs().HasKey(key)) {
        return;
    }
    const int saved = prefs().GetInt(key);
    for (int level = 0; level < saved; ++level) {
        if (qtdCapacityQueue > qtdMaxCapacityQueue) {
            continue;
        }
        if (LengthenQueue()) {
            SelfDestruct();
        }
        indexUpgradeBallsCapacityQueue += 1;
    }
}

// A first pad also waits for its queue row before it goes.
void UpgradeReception::SelfDestruct() {
    const bool rowsComplete =
        UpgradeLadder::ReadsMaxLevel(speedText) && UpgradeLadder::ReadsMaxLevel(capacityText);
    if (!rowsComplete || (firstUpgrade && !UpgradeLadder::ReadsMaxLevel(queueCapacityPriceText))) {
        return;
    }
    Show(cameraZoomOut.get(), false);
    onDestroyHook.Invoke();
    world().Destroy(&gameObject(), timeToDetroy);
}

PUMPWICK_COMPONENT(UpgradeReception, [](auto& c) {
    c.field("myNumber", &UpgradeReception::myNumber)
        .field("_timeToOpen", &UpgradeReception::_timeToOpen)
        .field("_havePlayer", &UpgradeReception::_havePlayer)
        .field("uiUpgrade", &UpgradeReception::uiUpgrade)
        .field("timeToOpenSlider", &UpgradeReception::timeToOpenSlider)
        .field("speedButton", &UpgradeReception::speedButton)
        .field("speedText", &UpgradeReception::speedText)
        .field("speedUiBallsUpgradeParent", &UpgradeReception::speedUiBallsUpgradeParent)
        .field("qtdMaxOfSpeed", &UpgradeReception::qtdMaxOfSpeed)
        .field("qtdSpeed", &UpgradeReception::qtdSpeed)
        .field("indexUpgradeBallSpeed", &UpgradeReception::indexUpgradeBallSpeed)
        .field("lightFxOnGround", &UpgradeReception::lightFxOnGround)
        .field("moreReceptionsButton", &UpgradeReception::moreReceptionsButton)
        .field("capacityText", &UpgradeReception::capacityText)
        .field("capacityUiBallsUpgradeParent", &UpgradeReception::capacityUiBallsUpgradeParent)
        .field("qtdMaxOfReceptions", &UpgradeReception::qtdMaxOfReceptions)
        .field("qtdReceptions", &UpgradeReception::qtdReceptions)
        .field("indexUpgradeBallReceptions", &UpgradeReception::indexUpgradeBallReceptions)
        .field("moreQueueButton", &UpgradeReception::moreQueueButton)
        .field("qtdMaxCapacityQueue", &UpgradeReception::qtdMaxCapacityQueue)
        .field("valueToIncreaseAfterBuyQueue", &UpgradeReception::valueToIncreaseAfterBuyQueue)
        .field("qtdCapacityQueue", &UpgradeReception::qtdCapacityQueue)
        .field("indexUpgradeBallsCapacityQueue", &UpgradeReception::indexUpgradeBallsCapacityQueue)
        .field("queueCapacityPrice", &UpgradeReception::queueCapacityPrice)
        .field("queueCapacityPriceText", &UpgradeReception::queueCapacityPriceText)
        .field("queueCapacityUiBallsUpgradeParent",
               &UpgradeReception::queueCapacityUiBallsUpgradeParent)
        .field("queueParentToChange", &UpgradeReception::queueParentToChange)
        .field("indexqueueChangeGraphicsParent", &UpgradeReception::indexqueueChangeGraphicsParent)
        .field("indexQueueCapacityParent", &UpgradeReception::indexQueueCapacityParent)
        .field("firstUpgrade", &UpgradeReception::firstUpgrade)
        .field("qmanager", &UpgradeReception::qmanager)
        .field("capacityPrice", &UpgradeReception::capacityPrice)
        .field("speedPrice", &UpgradeReception::speedPrice)
        .field("valueToIncreaseAfterBuy", &UpgradeReception::valueToIncreaseAfterBuy)
        .field("timeToDecrease", &UpgradeReception::timeToDecrease)
        .field("timeToDetroy", &UpgradeReception::timeToDetroy)
        .field("cameraZoomOut", &UpgradeReception::cameraZoomOut)
        .field("PlayerStepOn", &UpgradeReception::PlayerStepOn)
        .field("PlayerStepOut", &UpgradeReception::PlayerStepOut)
        .field("CannotBuyOn", &UpgradeReception::CannotBuyOn)
        .field("CannotBuyOut", &UpgradeReception::CannotBuyOut)
        .field("OnDestroy", &UpgradeReception::onDestroyHook)
        .field("indexReceptionButton", &UpgradeReception::indexReceptionButton)
        .op("BuySpeed", &UpgradeReception::BuySpeed)
        .op("BuyCapacity", &UpgradeReception::BuyCapacity)
        .op("BuyQueueCapacity", &UpgradeReception::BuyQueueCapacity)
        .op("Close", &UpgradeReception::Close);
});
