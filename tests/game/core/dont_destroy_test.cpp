/*
 * Runs DontDestroy inside a TestWorld to pin which objects with a shared target tag survive. A
 * scene source builds a chosen number of tagged players per scene; the tests load a scene, step
 * the world so removals take effect, and then read references taken before that step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/scene/World.h"
#include "game/core/DontDestroy.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using testing_support::TestWorld;

// Each scene brings the given number of music players tagged "Music".
class MusicScenes : public engine::SceneSource {
public:
    explicit MusicScenes(std::vector<int> playersPerScene) : players_(std::move(playersPerScene)) {}

    int SceneCount() const override { return static_cast<int>(players_.size()); }
    bool Build(engine::World& world, int index, std::string*) override {
        for (int i = 0; i < players_[static_cast<size_t>(index)]; ++i) {
            SceneObject* player = world.CreateObject("music " + std::to_string(index));
            player->SetTag("Music");
            player->AddComponent<DontDestroy>()->_dontDestroyTarget = "Music";
        }
        return true;
    }

private:
    std::vector<int> players_;
};

TEST(DontDestroy, TwoArrivingTogetherBothRemoveThemselves) {
    TestWorld world;
    MusicScenes scenes({2});
    world.SetSceneSource(&scenes);
    ASSERT_TRUE(world.LoadScene(0));
    // A Ref turns false once its object is destroyed, so it can still be asked after the step,
    // when a raw pointer would dangle.
    std::vector<Ref<SceneObject>> players;
    for (SceneObject* player : world.FindObjectsWithTag("Music")) {
        players.emplace_back(player);
    }
    ASSERT_EQ(players.size(), 2u);

    world.Step();
    EXPECT_FALSE(players[0]);
    EXPECT_FALSE(players[1]);
}

TEST(DontDestroy, AKeptOneStaysAndTheArrivingCopyGoes) {
    TestWorld world;
    MusicScenes scenes({1, 1});
    world.SetSceneSource(&scenes);
    ASSERT_TRUE(world.LoadScene(0));
    Ref<SceneObject> kept = world.FindWithTag("Music");
    // The first player gets a step alone before scene 1 brings its copy. Without it the case would
    // come closer to two arriving together.
    world.Step();

    ASSERT_TRUE(world.LoadScene(1));
    world.Step();
    ASSERT_TRUE(kept) << "the first one survives the scene load";
    EXPECT_EQ(world.FindObjectsWithTag("Music").size(), 1u);
    EXPECT_EQ(world.FindWithTag("Music"), kept.get());
}

}  // namespace
