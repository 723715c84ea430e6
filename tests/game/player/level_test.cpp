/*
 * Checks how experience turns into levels, and what a level changes: saved values, model, badge
 * colour, bar, label, spawner interval and sounds. A test fills the store first, then builds a
 * GameRun, whose constructor wires a scene around the avatar and runs one frame, so restoring is
 * finished when it returns. Gains go in through GainXP and show their effects without another
 * frame. The store belongs to the fixture and outlives the runs, which lets a second GameRun stand
 * for a restart.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "engine/Log.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/people/Generator_Enemie.h"
#include "game/player/OverheadLevelUI.h"

namespace {

using engine::Color;
using testing_support::Avatar;
using testing_support::AvatarOptions;
using testing_support::RecordingFeedback;
using testing_support::TestWorld;

constexpr int kModels = 7;
constexpr float kSpawnerInterval = 10.0f;
constexpr float kCurve = 1.5f;
const Color kSceneBadge{10, 20, 30, 255};

// One run of the game on a store that outlives it, so a second run is a restart.
struct GameRun {
    // Wires the whole scene while the avatar is hidden, then shows it and runs one frame. The
    // saved level must be in the store by then; saving it after construction would not affect this
    // run.
    explicit GameRun(engine::PreferenceStore& store, int maxLevel = 10)
        : world(TestWorld::Options{.prefs = &store}), feedback(world) {
        avatar =
            testing_support::BuildAvatar(world, AvatarOptions{.withLevel = true, .show = false});
        avatar.feels->GainLevel = testing_support::SoundHook("gain");
        avatar.feels->OnLevelUpUI = testing_support::SoundHook("levelUp");

        engine::SceneObject* holder = world.CreateObject("models", &avatar.object->transform());
        for (int i = 0; i < kModels; ++i) {
            engine::SceneObject* model =
                world.CreateObject("level " + std::to_string(i + 1), &holder->transform());
            animators.push_back(model->AddComponent<engine::Animator>());
            // Only the first model starts visible, so a restore that picks no model can be told
            // from one that does.
            model->SetActive(i == 0);
            models.push_back(model);
        }
        engine::SceneObject* overhead = world.CreateObject("overhead");
        label = overhead->AddComponent<engine::Text>();
        overhead->AddComponent<OverheadLevelUI>()->currentLevelText = label;
        bar = world.CreateObject("bar")->AddComponent<engine::Slider>();
        // A full bar equals the 100 experience a level costs, so bar values and experience can be
        // compared directly.
        bar->maxValue = 100.0f;
        badge = world.CreateObject("badge")->AddComponent<engine::Image>();
        badge->color = kSceneBadge;
        // Never shown: only its interval matters here.
        spawner = world.CreateHidden("spawner")->AddComponent<Generator_Enemie>();
        spawner->timeToRespawn = kSpawnerInterval;

        PlayerLevel& level = *avatar.level;
        level.modelHolder = holder;
        level.currentLevelUI = overhead->GetComponent<OverheadLevelUI>();
        level.levelUi = bar;
        level.image = badge;
        level.generator_Enemie = spawner;
        level.XPCurveFactor = kCurve;
        level.maxLevel = maxLevel;
        // Shown only now: the level starts with its references, curve and maximum already set.
        avatar.object->SetActive(true);
        world.Step();
    }

    PlayerLevel& level() { return *avatar.level; }
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const engine::SceneObject* model : models) {
            shown.push_back(model->activeSelf());
        }
        return shown;
    }
    // Only model `index` is shown, and its animator drives the avatar.
    void ExpectOnlyModel(int index) const {
        // Compares all seven flags, so a model left visible from an earlier level fails as well.
        // The index is the level minus one: level 3 is index 2.
        std::vector<bool> expected(kModels, false);
        expected[static_cast<size_t>(index)] = true;
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(avatar.animations->_animation.get(), animators[static_cast<size_t>(index)]);
    }

    // Declared first because the members below are built from it or point into it; feedback takes
    // it in the constructor's initializer list.
    TestWorld world;
    RecordingFeedback feedback;
    Avatar avatar;
    std::vector<engine::SceneObject*> models;
    std::vector<engine::Animator*> animators;
    engine::Text* label = nullptr;
    engine::Slider* bar = nullptr;
    engine::Image* badge = nullptr;
    Generator_Enemie* spawner = nullptr;
};

class Level : public ::testing::Test {
protected:
    // Call before building a GameRun, which reads both keys in its constructor.
    void Save(int level, float xp) {
        store_.SetInt(SavedKeys::kLevel, level);
        store_.SetFloat(SavedKeys::kXP, xp);
    }
    engine::MemoryStore store_;
};

TEST_F(Level, AnEmptyStoreStartsAtTheStartingLevelAndSavesIt) {
    GameRun run(store_);
    EXPECT_EQ(run.level().currentLevel, 1);
    EXPECT_EQ(store_.GetInt(SavedKeys::kLevel), 1);
    EXPECT_EQ(run.label->text, "等级:1");
    EXPECT_EQ(run.level().currentXPAmount, 0.0f);
    EXPECT_EQ(run.Shown(), (std::vector<bool>{true, false, false, false, false, false, false}));
    // Level 1 leaves the badge in the scene's own colour; the levels above it tested here set one
    // of their own.
    EXPECT_EQ(run.badge->color, kSceneBadge);
}

TEST_F(Level, ARestoredLevelShowsItsModelBadgeBarAndLabel) {
    Save(3, 40.0f);
    GameRun run(store_);
    run.ExpectOnlyModel(2);
    EXPECT_EQ(run.badge->color, (Color{118, 176, 0, 255}));
    EXPECT_EQ(run.bar->value, 40.0f);
    EXPECT_EQ(run.label->text, "等级:3");
    EXPECT_EQ(run.level().currentXPAmount, 40.0f);
}

TEST_F(Level, AStoredLevelTheGameNeverWritesIsReportedAndChangesNoModel) {
    Save(9, 40.0f);
    // Capturing has to begin before the run is built, since the error is logged during its first
    // frame.
    engine::LogCapture log;
    GameRun run(store_);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing case"));
    // Level 9 is below maxLevel (10) but has no model among the seven, so the scene's initial
    // choice stays, while the label still shows the stored number.
    EXPECT_EQ(run.Shown(), (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(run.label->text, "等级:9");
}

// Experience the game never saves counts as none: the level stays, and the next gains
// raise it as from an empty bar.
TEST_F(Level, SavedExperienceThatIsNotAFiniteNumberCountsAsNone) {
    for (const float xp :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(xp);
        Save(3, xp);
        GameRun run(store_);
        EXPECT_EQ(run.level().currentLevel, 3);
        EXPECT_EQ(run.level().currentXPAmount, 0.0f);
        // From zero, 60 stays below 100 and the second 60 makes 120, which raises the level. A NaN
        // kept in the sum would never compare as reaching 100, and infinity would raise a level on
        // the first gain.
        run.level().GainXP(60);
        EXPECT_EQ(run.level().currentLevel, 3);
        run.level().GainXP(60);
        EXPECT_EQ(run.level().currentLevel, 4);
    }
}

TEST_F(Level, CrossingAHundredRaisesOneLevelAndCarriesTheRest) {
    Save(1, 80.0f);
    GameRun run(store_);
    // 80 + 30 = 110: one level for 100, and 10 carried over. The multiplier is still 1 for this
    // gain and becomes 1.5 only with the level-up.
    run.level().GainXP(30);

    EXPECT_EQ(run.level().currentLevel, 2);
    EXPECT_FLOAT_EQ(run.level().currentXPAmount, 10.0f);
    EXPECT_FLOAT_EQ(store_.GetFloat(SavedKeys::kXP), 10.0f);
    EXPECT_EQ(store_.GetInt(SavedKeys::kLevel), 2);
    EXPECT_EQ(run.bar->value, 0.0f) << "the rest shows from the next gain on";
    EXPECT_EQ(run.level().currentXPMultiplier, kCurve);
    EXPECT_EQ(run.label->text, "等级:2");
    EXPECT_EQ(run.badge->color, (Color{255, 199, 0, 255}));
    run.ExpectOnlyModel(1);
    EXPECT_EQ(run.spawner->timeToRespawn, kSpawnerInterval - 0.5f);
    EXPECT_EQ(run.feedback.Count("sound", "gain"), 1);
    EXPECT_EQ(run.feedback.Count("sound", "levelUp"), 1);
}

TEST_F(Level, OneGainRaisesAtMostOneLevel) {
    Save(1, 0.5f);
    GameRun run(store_);
    // 0.5 + 250 = 250.5. Only 100 is taken off, so 150.5 stays, although that is enough for
    // another level.
    run.level().GainXP(250);
    EXPECT_EQ(run.level().currentLevel, 2);
    EXPECT_FLOAT_EQ(run.level().currentXPAmount, 150.5f);

    // The gain is scaled by the new multiplier: 150.5 + 1 * 1.5 = 152, which raises the next level
    // and leaves 52.
    run.level().GainXP(1);
    EXPECT_EQ(run.level().currentLevel, 3);
    EXPECT_FLOAT_EQ(run.level().currentXPAmount, 150.5f + kCurve - 100.0f);
}

TEST_F(Level, TwoLevelUpsShortenTheSpawnerBySecondAndARestartResetsTheMultiplier) {
    Save(2, 1.0f);
    {
        GameRun run(store_);
        // 1 + 99 is exactly 100, which already counts as a level. The next 100 is worth 150 at
        // multiplier 1.5, giving level 4 with 50 left and a multiplier of 2.25.
        run.level().GainXP(99);
        run.level().GainXP(100);
        EXPECT_EQ(run.level().currentLevel, 4);
        EXPECT_EQ(run.spawner->timeToRespawn, kSpawnerInterval - 1.0f);
        EXPECT_EQ(run.level().currentXPMultiplier, kCurve * kCurve);
    }
    // The level comes back from the store, but the multiplier does not: it starts again at 1.
    GameRun restart(store_);
    EXPECT_EQ(restart.level().currentLevel, 4);
    EXPECT_EQ(restart.level().currentXPMultiplier, 1.0f);
}

TEST_F(Level, TheLastLevelUpReachesTheTopAtOnce) {
    Save(6, 50.0f);
    GameRun run(store_);
    // 50 + 50 reaches 100 at level 6. Here nothing is subtracted: the bar and the experience stay
    // at 100, and the component disables itself, so later gains are ignored.
    run.level().GainXP(50);

    EXPECT_EQ(run.label->text, "已满级");
    EXPECT_EQ(store_.GetInt(SavedKeys::kLevel), 7);
    EXPECT_EQ(run.level().currentLevel, 7) << "level gates see the top level in this run";
    run.ExpectOnlyModel(6);
    EXPECT_EQ(run.badge->color, (Color{255, 45, 0, 255}));
    EXPECT_EQ(run.bar->value, 100.0f);
    EXPECT_EQ(run.spawner->timeToRespawn, kSpawnerInterval - 0.5f);
    EXPECT_FALSE(run.level().enabled());
    EXPECT_EQ(run.feedback.Count("sound", "levelUp"), 1);

    run.level().GainXP(40);
    EXPECT_EQ(run.level().currentXPAmount, 100.0f) << "experience is no longer accepted";
    EXPECT_EQ(run.feedback.Count("sound", "gain"), 1);
}

struct TopRestoreCase {
    int maxLevel;
    const char* label;
};

TEST_F(Level, ARestoredTopLevelShowsTheLastModelAndTakesNoExperience) {
    // maxLevel decides the label alone: at 10 the restored level 7 shows as a number, at 7 as the
    // top label. The model, the interval and the refusal of experience are the same in both.
    const TopRestoreCase cases[] = {{10, "等级:7"}, {7, "已满级"}};
    for (const TopRestoreCase& c : cases) {
        SCOPED_TRACE(c.maxLevel);
        Save(7, 30.0f);
        GameRun run(store_, c.maxLevel);
        run.ExpectOnlyModel(6);
        // This is not the sum of the half-second steps taken by level-ups in play; six of those
        // would bring 10 down to 7.
        EXPECT_EQ(run.spawner->timeToRespawn, 6.0f);
        EXPECT_EQ(run.label->text, c.label);
        const float before = run.level().currentXPAmount;
        run.level().GainXP(50);
        EXPECT_EQ(run.level().currentXPAmount, before);
        EXPECT_EQ(run.level().currentLevel, 7);
    }
}

}  // namespace
