/*
 * Moves a pad's charge bar on while a collider carrying money stays in the trigger. Start finds
 * the slider through the canvas and gives it its range; each qualifying contact then starts one
 * short routine that waits and adds a single step. Nothing here lowers the bar again.
 */
#include "game/upgrades/LoadingUpdateUI.h"

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/core/PlayerMoney.h"
#include "game/stations/GymEquipment.h"
#include "game/upgrades/EquipamentLevel.h"

namespace {

constexpr double kChargeDelay = 0.2;
constexpr float kSliderMaximum = 100.0f;

}  // namespace

// Real time, so the bar fills at the same pace whatever the game's time does.
engine::Routine LoadingUpdateUI::WaitForCharge() {
    co_await engine::WaitRealSeconds{kChargeDelay};
    if (engine::Slider* slider = sliderUpgradeUI.get()) {
        // Adds one step and ends, with no loop, so a longer fill needs further contacts. At a
        // speedToCharge of 50 and a frame of 0.02 seconds the step is 1 out of 100.
        slider->SetValue(slider->value + speedToCharge * time().deltaTime);
    }
}

void LoadingUpdateUI::Start() {
    gymEquipament.reset(gameObject().GetComponentInParent<GymEquipment>());
    canvasUpgrade.reset(gameObject().GetComponentInChildren<engine::Canvas>(true));
    const engine::Canvas* canvas = canvasUpgrade.get();
    // Searching from the canvas keeps sliders outside it from being picked. Without a canvas the
    // reference is empty and the bar simply does not move.
    sliderUpgradeUI.reset(canvas != nullptr
                              ? canvas->gameObject().GetComponentInChildren<engine::Slider>(true)
                              : nullptr);
    if (engine::Slider* slider = sliderUpgradeUI.get()) {
        slider->minValue = 0.0f;
        slider->maxValue = kSliderMaximum;
    }
}

void LoadingUpdateUI::OnTriggerStay(engine::Collider& other) {
    const PlayerMoney* wallet = other.gameObject().GetComponent<PlayerMoney>();
    const EquipamentLevel* pad = gymEquipamentLevelScript.get();
    // Colliders without a PlayerMoney, and wallets holding less than 1, are ignored. The pad
    // reference is not looked up in Start, so it has to come from scene data; while it is empty
    // nothing charges.
    if (wallet != nullptr && wallet->currentMoney >= 1 && pad != nullptr && !pad->isPurchased) {
        // Runs can overlap when contacts come faster than the wait; the field holds just the
        // newest handle.
        waitForCharge = StartRoutine(WaitForCharge());
    }
}

PUMPWICK_COMPONENT(LoadingUpdateUI, [](auto& c) {
    c.field("gymEquipamentLevelScript", &LoadingUpdateUI::gymEquipamentLevelScript)
        .field("gymEquipament", &LoadingUpdateUI::gymEquipament)
        .field("canvasUpgrade", &LoadingUpdateUI::canvasUpgrade)
        .field("sliderUpgradeUI", &LoadingUpdateUI::sliderUpgradeUI)
        .field("_currentValueUpgradeUI", &LoadingUpdateUI::_currentValueUpgradeUI)
        .field("_minValueUpgradeUI", &LoadingUpdateUI::_minValueUpgradeUI)
        .field("_maxValueUpgradeUI", &LoadingUpdateUI::_maxValueUpgradeUI)
        .field("secondsToFinishUpgrade", &LoadingUpdateUI::secondsToFinishUpgrade)
        .field("speedToCharge", &LoadingUpdateUI::speedToCharge)
        .field("secondSpeedToCharge", &LoadingUpdateUI::secondSpeedToCharge);
});
