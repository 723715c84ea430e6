/*
 * Keeps the stored sound setting, the master volume and the switch's look in step. Start applies
 * the stored number; Voice flips and stores it, then goes through the same Apply, so volume, icon
 * and label all follow from one value.
 */
#include "game/boosts/Setting.h"

#include "engine/audio/AudioSettings.h"
#include "engine/data/Registry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boosts/SwitchLook.h"
#include "game/core/SavedKeys.h"

namespace {

// Sound is on until the player switches it off.
constexpr int kSoundOn = 1;
constexpr int kSoundOff = 0;

}  // namespace

void Setting::Start() {
    Apply(prefs().GetInt(SavedKeys::kVoice, kSoundOn));
}

void Setting::Voice() {
    // A missing key reads as on, so the first press switches sound off. Any stored number other
    // than 1 counts as off, and the next press stores 1.
    const int next = prefs().GetInt(SavedKeys::kVoice, kSoundOn) == kSoundOn ? kSoundOff : kSoundOn;
    prefs().SetInt(SavedKeys::kVoice, next);
    Apply(prefs().GetInt(SavedKeys::kVoice, kSoundOn));
}

// The master volume takes the stored number itself: 1 is full, 0 silent.
void Setting::Apply(int voice) {
    world().GetService<engine::AudioService>().SetMasterVolume(static_cast<float>(voice));
    // The icon is optional; the volume is already set by now.
    if (engine::Image* button = img.get()) {
        button->picture = voice == kSoundOn ? openSprite : shutSprite;
    }
    ShowSwitch(stateText.get(), stateBack.get(), voice == kSoundOn);
}

PUMPWICK_COMPONENT(Setting, [](auto& c) {
    c.field("openSprite", &Setting::openSprite)
        .field("shutSprite", &Setting::shutSprite)
        .field("img", &Setting::img)
        .field("stateText", &Setting::stateText)
        .field("stateBack", &Setting::stateBack)
        .op("Voice", &Setting::Voice);
});
