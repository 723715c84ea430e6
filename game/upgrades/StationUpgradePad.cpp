/*
 * Holds what the room pads have in common: a speed ladder, a capacity row and the steps for
 * leaving the scene. Derived pads supply the counter key, the stations and the SelfDestruct
 * decision, which either row calls on completion. Whether the rows are complete is read back from
 * their labels.
 */
#include "game/upgrades/StationUpgradePad.h"

#include "engine/scene/World.h"
#include "game/upgrades/StationRow.h"

void StationUpgradePad::BuySpeed() {
    AnswerPurchase(SpeedLadder().Buy(prefs()));
}

void StationUpgradePad::BuyCapacity() {
    AnswerPurchase(CapacityRow().Buy(prefs()));
}

void StationUpgradePad::Close() {
    ClosePanel();
}

void StationUpgradePad::Start() {
    // Prices come before the replays, which replace them with the raised price or the maximum
    // text. The other order would wipe out the text that SpeedAndCapacityComplete looks for.
    UpgradeLadder::ShowPrice(capacityText, capacityPrice);
    UpgradeLadder::ShowPrice(speedText, speedPrice);
    ResetOpenSlider();
    SpeedLadder().Replay(prefs());
    CapacityRow().Replay(prefs());
}

engine::SceneObject* StationUpgradePad::Panel() const {
    return uiUpgrade.get();
}

engine::SceneObject* StationUpgradePad::ZoomOut() const {
    return cameraZoomOut.get();
}

// The row keeps references to shownCount, maximum, ballIndex and button, so callers must pass
// members of the pad and not locals.
StationRow StationUpgradePad::MakeCapacityRow(int& shownCount, const int& maximum, int& ballIndex,
                                              const engine::Ref<engine::Button>& button,
                                              std::string counterKey) {
    return StationRow{
        .price = capacityPrice,
        .priceStep = valueToIncreaseAfterBuy,
        .shownCount = shownCount,
        .maximum = maximum,
        .ballIndex = ballIndex,
        .priceLabel = capacityText,
        .ballParent = capacityUiBallsUpgradeParent,
        .button = button,
        .counterKey = std::move(counterKey),
        .showNextStation = [this] { ShowNextStation(); },
        .completionStep = [this] { SelfDestruct(); },
    };
}

bool StationUpgradePad::SpeedAndCapacityComplete() const {
    // Any other text written to either label makes its row count as unfinished.
    return UpgradeLadder::ReadsMaxLevel(speedText) && UpgradeLadder::ReadsMaxLevel(capacityText);
}

void StationUpgradePad::Retire(float delay) {
    Show(cameraZoomOut.get(), false);
    // Runs at once; only the removal waits for the delay.
    onDestroyHook.Invoke();
    world().Destroy(&gameObject(), delay);
}

UpgradeLadder StationUpgradePad::SpeedLadder() {
    return UpgradeLadder{
        .price = speedPrice,
        .priceStep = valueToIncreaseAfterBuy,
        .levelCounter = qtdSpeed,
        .maximum = qtdMaxOfSpeed,
        .ballIndex = indexUpgradeBallSpeed,
        .priceLabel = speedText,
        .ballParent = speedUiBallsUpgradeParent,
        .button = speedButton,
        .counterKey = SpeedCounterKey(),
        .completionStep = [this] { SpeedRowComplete(); },
        .effect = [this] { SpeedUpStations(); },
    };
}

void StationUpgradePad::SpeedRowComplete() {
    // Plays for the speed row alone, even if capacity is unfinished; SelfDestruct then decides
    // whether the pad goes.
    lightFxOnGround.Invoke();
    SelfDestruct();
}
