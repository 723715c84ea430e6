/*
 * Carries the saved vibration flag to the feedback service and to the panel's switch. Start
 * applies the stored value without writing it, Toggle stores the opposite value first, and both
 * end in Apply, so service and picture change together.
 */
#include "game/boosts/VibrationSetting.h"

#include "engine/data/Registry.h"
#include "engine/feel/FeedbackService.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boosts/SwitchLook.h"
#include "game/core/SavedKeys.h"

namespace {

// Vibration is on until the player switches it off.
constexpr int kOn = 1;
constexpr int kOff = 0;

}  // namespace

void VibrationSetting::Start() {
    Apply(prefs().GetInt(SavedKeys::kVibration, kOn) != kOff);
}

void VibrationSetting::Toggle() {
    // Any stored value but 0 reads as on, so a saved 2 toggles to 0.
    const bool on = prefs().GetInt(SavedKeys::kVibration, kOn) != kOff;
    prefs().SetInt(SavedKeys::kVibration, on ? kOff : kOn);
    Apply(!on);
}

void VibrationSetting::Apply(bool on) {
    world().GetService<engine::FeedbackService>().SetVibration(on);
    ShowSwitch(stateText.get(), stateBack.get(), on);
}

PUMPWICK_COMPONENT(VibrationSetting, [](auto& c) {
    c.field("stateText", &VibrationSetting::stateText)
        .field("stateBack", &VibrationSetting::stateBack)
        .op("Toggle", &VibrationSetting::Toggle);
});
