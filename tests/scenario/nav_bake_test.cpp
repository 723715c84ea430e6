#include <gtest/gtest.h>

#include <string>

#include "engine/FileInput.h"
#include "engine/nav/NavigationService.h"
#include "sim/FullGym.h"
#include "sim/GameSession.h"
#include "sim/NavBake.h"

namespace {

// The bake shipped beside the scenes is what the scenes build on this compiler, byte for
// byte: a scene edited without baking again fails here.
TEST(NavigationBake, TheShippedBakeIsWhatTheScenesBuild) {
    const std::string scenes = ScenesDirectory(SessionOptions{});
    engine::NavTileBake rebuilt;
    std::string error;
    ASSERT_TRUE(BakeNavigation(scenes, &rebuilt, &error)) << error;
    std::string shipped;
    const std::string path = scenes + "/" + engine::NavTileBake::kFileName;
    ASSERT_TRUE(engine::ReadFileUpTo(path, 1u << 24, &shipped)) << path;
    EXPECT_TRUE(rebuilt.Write() == shipped)
        << path << " is out of date: run `pumpwick bake-nav` and commit what it writes";
}

TEST(NavigationBake, TheGymOpensOnTheBakedFloor) {
    GameSession session(SessionOptions{.fresh = true});
    std::string error;
    ASSERT_TRUE(session.Open(&error)) << error;
    ASSERT_TRUE(ReachGym(session.world()));
    session.world().Frame(1.0f / 60.0f);
    EXPECT_TRUE(session.world().GetService<engine::NavigationService>().meshFromBake());
}

}  // namespace
