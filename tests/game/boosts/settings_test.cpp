/*
 * Checks that the vibration switch holds back vibrations but not sounds, and that its state
 * outlives the world it was set in. Each SettingsRun is one run of the game over a store passed in
 * from outside, so two runs on one store act as a restart. Hooks are invoked before and after the
 * switch is toggled, and the recorder's counts show what got through.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "engine/feel/Hook.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boosts/VibrationSetting.h"
#include "game/core/SavedKeys.h"

namespace {

using testing_support::TestWorld;

// A hook that buzzes and plays a sound, as the game's hooks do.
engine::Hook BuzzAndSound() {
    engine::HookAction buzz;
    buzz.feedback.kind = "vibrate";
    engine::HookAction sound;
    sound.feedback.kind = "sound";
    sound.feedback.id = "click";
    return engine::Hook(std::vector<engine::HookAction>{buzz, sound});
}

// The world is given only the store's address, so the store belongs to the caller and must outlive
// the run.
struct SettingsRun {
    explicit SettingsRun(engine::PreferenceStore& store)
        : world(TestWorld::Options{.prefs = &store}), feedback(world) {
        state = world.CreateObject("state")->AddComponent<engine::Text>();
        setting = world.CreateHidden("switch")->AddComponent<VibrationSetting>();
        face = world.CreateObject("face")->AddComponent<engine::Image>();
        setting->stateText = state;
        setting->stateBack = face;
        // Activated after the label and face are assigned, so the switch can show its saved state
        // on them.
        setting->gameObject().SetActive(true);
        world.Step();
    }

    TestWorld world;
    testing_support::RecordingFeedback feedback;
    engine::Text* state = nullptr;
    engine::Image* face = nullptr;
    VibrationSetting* setting = nullptr;
};

TEST(VibrationSwitch, OffDropsOnlyTheVibrationsAndIsRememberedAcrossARestart) {
    engine::MemoryStore store;
    // Declared outside the block so the colour of the first run can be compared after the restart.
    engine::Color onFace;
    {
        SettingsRun run(store);
        // The label reads "开" for on and "关" for off.
        EXPECT_EQ(run.state->text, "开") << "on until switched off";
        onFace = run.face->color;
        BuzzAndSound().Invoke();
        EXPECT_EQ(run.feedback.Count("vibrate"), 1);

        run.setting->Toggle();
        BuzzAndSound().Invoke();
        EXPECT_EQ(run.state->text, "关");
        EXPECT_NE(run.face->color, onFace) << "an off switch looks off";
        EXPECT_EQ(run.feedback.Count("vibrate"), 1) << "no buzz once off";
        // One sound from before the toggle and one from after it.
        EXPECT_EQ(run.feedback.Count("sound", "click"), 2) << "sounds are not vibrations";
        EXPECT_EQ(store.GetInt(SavedKeys::kVibration, 1), 0);
    }
    SettingsRun restarted(store);
    EXPECT_EQ(restarted.state->text, "关");
    BuzzAndSound().Invoke();
    // The new run has its own recorder starting at zero, so this count covers the restarted world
    // alone.
    EXPECT_EQ(restarted.feedback.Count("vibrate"), 0);
    EXPECT_NE(restarted.face->color, onFace);
    restarted.setting->Toggle();
    BuzzAndSound().Invoke();
    EXPECT_EQ(restarted.feedback.Count("vibrate"), 1);
    EXPECT_EQ(restarted.face->color, onFace);
}

}  // namespace
