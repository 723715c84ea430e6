/*
 * Checks the level badge and the level-up banner against a running avatar. HudRun wires both to a
 * world on the given store and steps it once, so the level is already on the badge when a test
 * looks. Experience then goes in through the avatar, and the following step carries the new level
 * to the texts.
 */
#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "TestWorld.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/player/LevelHud.h"

namespace {

using testing_support::TestWorld;

// The avatar with its level, and the level's badge and banner, started.
struct HudRun {
    explicit HudRun(engine::PreferenceStore& store) : world(TestWorld::Options{.prefs = &store}) {
        avatar = testing_support::BuildAvatar(world, {.withLevel = true});
        badge = world.CreateObject("badge")->AddComponent<engine::Text>();
        badge->text = "Lv";
        banner = world.CreateObject("banner");
        bannerText =
            world.CreateObject("level", &banner->transform())->AddComponent<engine::Text>();
        // Created hidden so that the texts, the banner and its duration are set before activation
        // lets it start.
        hud = world.CreateHidden("hud")->AddComponent<LevelHud>();
        hud->badgeText = badge;
        hud->banner = banner;
        hud->bannerLevelText = bannerText;
        hud->bannerSeconds = 2.0f;
        hud->gameObject().SetActive(true);
        world.Step();
    }

    TestWorld world;
    testing_support::Avatar avatar;
    engine::Text* badge = nullptr;
    engine::SceneObject* banner = nullptr;
    engine::Text* bannerText = nullptr;
    LevelHud* hud = nullptr;
};

TEST(LevelHud, TheBadgeShowsTheLevelAndALevelUpShowsTheBannerForAWhile) {
    engine::MemoryStore store;
    HudRun run(store);
    EXPECT_EQ(run.badge->text, "Lv1");
    EXPECT_FALSE(run.banner->activeSelf()) << "no banner for the level a game starts at";

    // A single gain raises one level however large it is, so 1000 leads to Lv2 and no further.
    run.avatar.level->GainXP(1000);
    run.world.Step();
    EXPECT_EQ(run.badge->text, "Lv2");
    EXPECT_TRUE(run.banner->activeSelf());
    EXPECT_EQ(run.bannerText->text, "等级 2");

    // Runs past bannerSeconds (2.0), so the banner's time is over.
    run.world.RunFor(2.1);
    EXPECT_FALSE(run.banner->activeSelf());
}

TEST(LevelHud, ARestoredLevelIsShownWithoutABanner) {
    engine::MemoryStore store;
    // Saved before HudRun is built, because its constructor already runs the frame that restores
    // the level.
    store.SetInt(SavedKeys::kLevel, 4);
    store.SetFloat(SavedKeys::kXP, 10.0f);
    HudRun run(store);
    EXPECT_EQ(run.badge->text, "Lv4");
    EXPECT_FALSE(run.banner->activeSelf());
}

}  // namespace
