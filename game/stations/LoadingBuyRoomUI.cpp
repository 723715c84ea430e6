/*
 * Finds the charging bar under its own object, sets its range, and moves it on through a delayed
 * routine. Start must have found the slider before WaitForCharge can show progress; without one
 * the routine only waits.
 */
#include "game/stations/LoadingBuyRoomUI.h"

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/core/PlayerMoney.h"
#include "game/stations/BuyRooms.h"
#include "game/stations/GymEquipment.h"
#include "game/upgrades/EquipamentLevel.h"

namespace {
constexpr float kChargeDelay = 0.2f;
constexpr float kSliderMax = 100.0f;
}  // namespace

void LoadingBuyRoomUI::Start() {
    // These lookups replace whatever the data set for the same fields. The slider is the
    // exception: it keeps its earlier value when no canvas is found.
    gymEquipament = gameObject().GetComponentInParent<GymEquipment>();
    canvasUpgrade = gameObject().GetComponentInChildren<engine::Canvas>(true);
    if (engine::Canvas* canvas = canvasUpgrade.get()) {
        sliderUpgradeUI = canvas->gameObject().GetComponentInChildren<engine::Slider>(true);
    }
    buyRooms = GetComponent<BuyRooms>();
    if (engine::Slider* slider = sliderUpgradeUI.get()) {
        slider->minValue = 0.0f;
        slider->maxValue = kSliderMax;
    }
}

void LoadingBuyRoomUI::OnTriggerExit(engine::Collider& other) {
    // The avatar is recognised by its wallet here, not by tag. Stopping the routines drops a
    // charge step still waiting out its delay.
    if (other.gameObject().GetComponent<PlayerMoney>() != nullptr) {
        StopAllRoutines();
    }
}

engine::Routine LoadingBuyRoomUI::WaitForCharge() {
    co_await engine::WaitRealSeconds{kChargeDelay};
    if (engine::Slider* slider = sliderUpgradeUI.get()) {
        // Adds a single frame's worth per run: at speedToCharge 50 and a frame of 0.02 s the bar
        // moves by 1 of its 100.
        slider->SetValue(slider->value + speedToCharge * time().deltaTime);
    }
}

PUMPWICK_COMPONENT(LoadingBuyRoomUI, [](auto& c) {
    c.field("gymEquipamentLevelScript", &LoadingBuyRoomUI::gymEquipamentLevelScript)
        .field("gymEquipament", &LoadingBuyRoomUI::gymEquipament)
        .field("buyRooms", &LoadingBuyRoomUI::buyRooms)
        .field("canvasUpgrade", &LoadingBuyRoomUI::canvasUpgrade)
        .field("sliderUpgradeUI", &LoadingBuyRoomUI::sliderUpgradeUI)
        .field("secondsToFinishUpgrade", &LoadingBuyRoomUI::secondsToFinishUpgrade)
        .field("speedToCharge", &LoadingBuyRoomUI::speedToCharge);
});
