/*
 * Asks the navigation service for paths over small meshes built from boxes and checks the corners
 * it returns. Rebuild comes before FindPath in each test, since the mesh is what the search runs
 * on. The cases cover a wall to get around, a goal beyond a gap, open floor and no mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestWorld.h"
#include "engine/GroundDistance.h"
#include "engine/nav/NavBox.h"
#include "engine/nav/NavigationService.h"

namespace {

using engine::DistanceXZ;
using engine::NavBox;
using engine::NavigationService;
using testing_support::TestWorld;

// A 20 × 20 floor with a 6 m wall across the middle, and a floor beyond a gap.
const NavBox kFloor{{-10.0f, -0.5f, -10.0f}, {10.0f, 0.0f, 10.0f}, true};
const NavBox kWall{{-1.0f, 0.0f, -3.0f}, {1.0f, 2.0f, 3.0f}, false};
const NavBox kIsland{{14.0f, -0.5f, -3.0f}, {20.0f, 0.0f, 3.0f}, true};

// Whether the straight line from a to b passes through the wall's footprint.
bool CrossesWall(const glm::vec3& a, const glm::vec3& b) {
    // Samples 101 points along the line. From (-5, 0, 0) to (5, 0, 0) they lie 0.1 m apart, and
    // the one at i = 50 falls in the middle of the wall. The comparisons are strict, so touching
    // the wall's edge does not count as crossing.
    for (int i = 0; i <= 100; ++i) {
        const glm::vec3 p = a + (b - a) * (static_cast<float>(i) / 100.0f);
        if (p.x > kWall.min.x && p.x < kWall.max.x && p.z > kWall.min.z && p.z < kWall.max.z) {
            return true;
        }
    }
    return false;
}

TEST(NavigationFindPath, LeadsAroundAnObstacleAndEndsAtTheGoal) {
    TestWorld world;
    NavigationService& navigation = world.GetService<NavigationService>();
    navigation.Rebuild({kFloor, kWall});
    const glm::vec3 from(-5.0f, 0.0f, 0.0f), to(5.0f, 0.0f, 0.0f);
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(navigation.FindPath(from, to, &corners));
    // The start, the goal and at least one bend between them.
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the wall";
    EXPECT_LT(DistanceXZ(corners.back(), to), 0.2f);
    glm::vec3 at = from;
    for (const glm::vec3& corner : corners) {
        // Checks the path leg by leg, since corners that are clear of the wall could still be
        // joined through it.
        EXPECT_FALSE(CrossesWall(at, corner));
        at = corner;
    }
}

TEST(NavigationFindPath, HeadsForTheNearestReachablePointOfACutOffGoal) {
    TestWorld world;
    NavigationService& navigation = world.GetService<NavigationService>();
    navigation.Rebuild({kFloor, kIsland});
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(navigation.FindPath({0.0f, 0.0f, 0.0f}, {17.0f, 0.0f, 0.0f}, &corners));
    // The goal is on the island at x = 17, but the path has to end on the near floor, within the
    // last metre before its edge at x = 10.
    EXPECT_LE(corners.back().x, kFloor.max.x);
    EXPECT_GT(corners.back().x, kFloor.max.x - 1.0f);
}

TEST(NavigationFindPath, OverOpenFloorIsTheStartAndTheGoal) {
    TestWorld world;
    NavigationService& navigation = world.GetService<NavigationService>();
    navigation.Rebuild({kFloor});
    // The list starts with three stale corners. Ending with two shows that FindPath replaces the
    // contents and does not append to them.
    std::vector<glm::vec3> corners{{9.0f, 0.0f, 9.0f}, {8.0f, 0.0f, 8.0f}, {7.0f, 0.0f, 7.0f}};
    ASSERT_TRUE(navigation.FindPath({0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, &corners));
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_LT(DistanceXZ(corners.front(), {0.0f, 0.0f, 0.0f}), 0.2f);
    EXPECT_LT(DistanceXZ(corners.back(), {5.0f, 0.0f, 0.0f}), 0.2f);
}

TEST(NavigationFindPath, FailsWithoutAMesh) {
    TestWorld world;
    NavigationService& navigation = world.GetService<NavigationService>();
    // With no boxes there is no mesh, and FindPath has to report failure instead of a path.
    navigation.Rebuild(std::vector<NavBox>{});
    std::vector<glm::vec3> corners;
    EXPECT_FALSE(navigation.FindPath({0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, &corners));
}

}  // namespace
