/*
 * Covers moving between scenes and showing the end screens. MarkerScenes supplies nearly empty
 * scenes, so the tests can follow the active index, the saved scene and the count of loads. The
 * phase manager is reached through its Instance() and must survive the loads it causes, while
 * SceneHelper, ScreensManager and the level screen are each tested for how they react to waking,
 * phase events or a held key.
 */
#include <string>

#include <gtest/gtest.h>

#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "engine/input/InputService.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/SavedKeys.h"
#include "game/flow/GameSceneManager.h"
#include "game/flow/LevelGameManager.h"
#include "game/flow/PhaseManager.h"
#include "game/flow/SceneHelper.h"
#include "game/flow/ScreensManager.h"

namespace {

using testing_support::TestWorld;
using Trovin::Pumpwick::GameManager;

// Scenes that hold one marker object each; the one at `levelScreenScene` also holds a
// level screen.
class MarkerScenes : public engine::SceneSource {
public:
    explicit MarkerScenes(int count) : count_(count) {}

    int SceneCount() const override { return count_; }
    bool Build(engine::World& world, int index, std::string* /*error*/) override {
        world.CreateObject("scene " + std::to_string(index));
        if (index == levelScreenScene) {
            // The leading colons select the global GameManager, which is the level screen.
            // Unqualified, the name means the phase manager brought in by the using declaration
            // above.
            world.CreateObject("level screen")->AddComponent<::GameManager>();
        }
        return true;
    }

    // -1 matches no scene index, so no level screen is built unless a test picks a scene.
    int levelScreenScene = -1;

private:
    int count_;
};

// The loaded scene is given as a range because past the last scene the choice is random; equal
// bounds demand one exact scene.
struct NextPhaseCase {
    const char* label;
    int current;
    int lowestLoaded;
    int highestLoaded;
    int savedAfter;
};

class NextPhase : public ::testing::TestWithParam<NextPhaseCase> {};

TEST_P(NextPhase, AdvancesWhileThereIsASceneAndPastTheLastLoadsARandomOneUnsaved) {
    const NextPhaseCase& c = GetParam();
    TestWorld world;
    MarkerScenes scenes(5);
    world.SetSceneSource(&scenes);
    world.LoadScene(c.current);
    // A known saved value makes a missing write visible. From scene 4 of 0 to 4, NextPhase loads
    // one of 1 to 4, yet the save stays 2 and the manager's own index stays 4.
    world.prefs().SetInt(SavedKeys::kCurrentScene, 2);
    // The marker scenes hold no phase manager and the test adds none, yet Instance() must return
    // one.
    GameManager* phases = GameManager::Instance();
    ASSERT_NE(phases, nullptr);
    world.Step();
    phases->SetCurrentScene(c.current);

    phases->NextPhase();
    world.Step();
    EXPECT_GE(world.activeSceneIndex(), c.lowestLoaded);
    EXPECT_LE(world.activeSceneIndex(), c.highestLoaded);
    EXPECT_EQ(world.prefs().GetInt(SavedKeys::kCurrentScene), c.savedAfter);
    EXPECT_EQ(GameManager::Instance(), phases) << "the phase manager outlives scene loads";
    EXPECT_EQ(phases->currentSceneIndex(), c.current == 4 ? 4 : c.current + 1);
}

INSTANTIATE_TEST_SUITE_P(FiveScenes, NextPhase,
                         ::testing::Values(NextPhaseCase{"ToTheNextScene", 2, 3, 3, 3},
                                           NextPhaseCase{"PastTheLastScene", 4, 1, 4, 2}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Bootstrap, EveryLaunchStartsAtTheInitialPhaseWhateverWasSaved) {
    TestWorld world;
    MarkerScenes scenes(5);
    world.SetSceneSource(&scenes);
    world.prefs().SetInt(SavedKeys::kCurrentScene, 3);
    {
        // The batch holds back waking until both objects exist and the initial index is set. The
        // checks right after it show that the saved 3 is replaced by 1 before any frame runs; the
        // scene itself is active after the step.
        engine::World::ConstructionBatch batch(world);
        world.CreateObject("phases")->AddComponent<GameManager>()->inicialPhaseIndex = 1;
        world.CreateObject("bootstrap")->AddComponent<SceneHelper>();
    }
    EXPECT_EQ(world.prefs().GetInt(SavedKeys::kCurrentScene), 1);
    EXPECT_EQ(GameManager::Instance()->currentSceneIndex(), 1);
    world.Step();
    EXPECT_EQ(world.activeSceneIndex(), 1);
}

TEST(Screens, TheEndOfAPhaseAndADeathShowTheirScreensWhileTheSwitcherIsEnabled) {
    TestWorld world;
    engine::SceneObject* victory = world.CreateHidden("victory");
    engine::SceneObject* gameOver = world.CreateHidden("game over");
    // Kept hidden until both screens are assigned, so the component does not wake with empty
    // references.
    engine::SceneObject* object = world.CreateHidden("screens");
    ScreensManager* screens = object->AddComponent<ScreensManager>();
    screens->_victoryScreen = victory;
    screens->_gameOverScreen = gameOver;
    object->SetActive(true);
    GameManager* phases = GameManager::Instance();

    phases->PhaseEnded();
    EXPECT_TRUE(victory->activeSelf());
    EXPECT_TRUE(phases->gameEnded());
    EXPECT_FALSE(gameOver->activeSelf());

    // While the switcher is disabled a death must show nothing; enabling it again must restore the
    // reaction, without replaying the missed one.
    screens->SetEnabled(false);
    phases->PlayerDied();
    EXPECT_FALSE(gameOver->activeSelf());
    screens->SetEnabled(true);
    phases->PlayerDied();
    EXPECT_TRUE(gameOver->activeSelf());
}

TEST(LevelScreen, HoldingWReloadsTheSceneOnEveryFrame) {
    TestWorld world;
    MarkerScenes scenes(3);
    scenes.levelScreenScene = 2;
    world.SetSceneSource(&scenes);
    world.LoadScene(2);
    world.Step();
    const uint64_t before = world.sceneGeneration();

    auto& input = world.GetService<engine::InputService>();
    input.SetKey(engine::Key::W, true);
    world.Step(3);
    // One reload per frame, not one per key press: three frames with the key down add exactly
    // three generations.
    EXPECT_EQ(world.sceneGeneration(), before + 3);
    EXPECT_EQ(world.activeSceneIndex(), 2);

    input.SetKey(engine::Key::W, false);
    world.Step(3);
    EXPECT_EQ(world.sceneGeneration(), before + 3);
}

}  // namespace
