/*
 * Checks that a written navigation bake is used in place of building a mesh, and that a damaged
 * one is refused whole. BakeOf makes the bytes of a valid bake, which the tests then patch at
 * known offsets before reading them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/nav/NavTileBake.h"
#include "engine/nav/NavigationService.h"
#include "engine/nav/detail/NavMesh.h"

namespace {

using engine::NavBox;
using engine::NavTileBake;

const NavBox kFloor{{-10.0f, -0.5f, -10.0f}, {10.0f, 0.0f, 10.0f}, true};
const NavBox kPillar{{-1.0f, 0.0f, -1.0f}, {1.0f, 2.0f, 1.0f}, false};

// Where the tile count and the first tile's key lie in a written bake.
constexpr std::size_t kCountAt = sizeof("pumpwick navigation bake 1\n") - 1;
// The header line is 27 bytes without its terminating zero and the count takes four more, so the
// key starts at byte 31.
constexpr std::size_t kFirstKeyAt = kCountAt + 4;

std::string BakeOf(const std::vector<NavBox>& boxes) {
    NavTileBake bake;
    EXPECT_TRUE(bake.Add(boxes));
    return bake.Write();
}

// The floor with a pillar in its middle, baked as if it were the bare floor: a mesh taken
// from the bake has a hole where a built one has none.
TEST(NavTileBake, TheTileBakedForTheBoxesIsTakenInsteadOfBuilt) {
    std::string bytes = BakeOf({kFloor, kPillar});
    const uint64_t bareFloor = engine::detail::NavMesh::TileKey({kFloor});
    // The key is stored low byte first, so bytes 31 to 38 now claim that the pillar's mesh belongs
    // to the bare floor.
    for (int i = 0; i < 8; ++i) {
        bytes[kFirstKeyAt + i] = static_cast<char>((bareFloor >> (8 * i)) & 0xFF);
    }
    auto bake = std::make_shared<NavTileBake>();
    std::string error;
    ASSERT_TRUE(bake->Read(bytes, "test.bake", &error)) << error;

    for (const bool baked : {false, true}) {
        SCOPED_TRACE(baked ? "with the bake" : "without a bake");
        testing_support::TestWorld world;
        auto& navigation = world.GetService<engine::NavigationService>();
        // The bake has to be set before Rebuild, which is where the mesh is either taken or built.
        navigation.UseBake(baked ? bake : nullptr);
        navigation.Rebuild({kFloor});
        EXPECT_EQ(navigation.meshFromBake(), baked);
        glm::vec3 onMesh;
        ASSERT_TRUE(navigation.SamplePosition({0.0f, 0.0f, 0.0f}, &onMesh));
        const float fromMiddle = std::hypot(onMesh.x, onMesh.z);
        // The pillar reaches 1 m from the middle on each side, so the nearest point of the baked
        // mesh lies farther out than that, while the built floor has mesh close to the middle.
        EXPECT_EQ(fromMiddle > 1.0f, baked) << fromMiddle;
    }
}

TEST(NavTileBake, ADamagedBakeIsRefusedByNameAndNothingOfItIsKept) {
    const std::string good = BakeOf({kFloor, kPillar});
    // Repeats what follows the count and raises the count to 2, so the only thing wrong is that
    // both tiles have the same key.
    std::string twice = good + good.substr(kFirstKeyAt);
    twice[kCountAt] = 2;
    std::string flipped = good;
    // Flips a single bit inside the tile, leaving the length and the header as they were.
    flipped[good.size() - 40] ^= 0x10;
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "not a navigation bake of this version"},
        {"another format", "pumpwick navigation bake 2\n" + good.substr(kCountAt),
         "not a navigation bake of this version"},
        {"cut in its count", good.substr(0, kCountAt + 2), "cut short before its tile count"},
        {"cut in its tile", good.substr(0, good.size() - 1), "cut short in tile 1"},
        {"a byte changed", flipped, "tile 1 is damaged"},
        {"the tile twice", twice, "tile 2 repeats an earlier tile"},
        {"bytes after it", good + "x", "bytes follow its last tile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NavTileBake bake;
        std::string error;
        // A good bake is read first, so the checks below show that a failed read also drops what
        // was held before.
        ASSERT_TRUE(bake.Read(good, "scenes/navigation.bake", &error)) << error;
        EXPECT_FALSE(bake.Read(c.bytes, "scenes/navigation.bake", &error));
        EXPECT_EQ(error, std::string("scenes/navigation.bake: ") + c.error);
        EXPECT_EQ(bake.size(), 0u);
        EXPECT_EQ(bake.Find({kFloor, kPillar}), nullptr);
    }
}

}  // namespace
