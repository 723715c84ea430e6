#include <gtest/gtest.h>

#include <vector>

#include "client/HiddenFloors.h"

namespace {

using client::FloorBox;
using client::FloorPart;

bool Drawn(const std::vector<FloorPart>& parts, size_t floor, float x, float z) {
    for (const FloorPart& part : parts) {
        if (part.floor == floor && x >= part.box.minX && x <= part.box.maxX && z >= part.box.minZ &&
            z <= part.box.maxZ) {
            return true;
        }
    }
    return false;
}

// A room 10 x 10 and a mat 2 x 2 in its middle, the mat at different heights: only the
// higher of two, resting on or sunk into the lower, hides it.
TEST(HiddenFloors, AFloorRestingOnAnotherHidesOnlyWhatIsUnderIt) {
    const FloorBox room{0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.1f};
    struct Case {
        const char* name;
        FloorBox mat;
        bool hidesMiddle;
        bool hiddenItself;
    };
    const Case cases[] = {
        {"resting", {4.0f, 4.0f, 6.0f, 6.0f, 0.1f, 0.15f}, true, false},
        {"sunk into it", {4.0f, 4.0f, 6.0f, 6.0f, 0.0f, 0.15f}, true, false},
        {"floating over it", {4.0f, 4.0f, 6.0f, 6.0f, 0.6f, 0.7f}, false, false},
        {"level with it", {4.0f, 4.0f, 6.0f, 6.0f, 0.0f, 0.1f}, false, false},
        {"under it", {4.0f, 4.0f, 6.0f, 6.0f, -0.1f, 0.05f}, false, true},
    };
    for (const Case& c : cases) {
        std::vector<FloorPart> parts;
        client::VisibleFloorParts({room, c.mat}, &parts);
        EXPECT_EQ(!Drawn(parts, 0, 5.0f, 5.0f), c.hidesMiddle) << c.name;
        EXPECT_EQ(!Drawn(parts, 1, 5.0f, 5.0f), c.hiddenItself) << c.name;
        // Around the mat, and under its very edge, the room is all there.
        for (const float x : {0.0f, 2.0f, 3.99f, 4.01f, 5.0f, 5.99f, 6.01f, 8.0f, 10.0f}) {
            for (const float z : {0.0f, 3.99f, 4.01f, 5.99f, 6.01f, 10.0f}) {
                if (x < 4.01f || x > 5.99f || z < 4.01f || z > 5.99f) {
                    EXPECT_TRUE(Drawn(parts, 0, x, z)) << c.name << " at " << x << ", " << z;
                }
            }
        }
        for (const FloorPart& part : parts) {
            const FloorBox& whole = part.floor == 0 ? room : c.mat;
            EXPECT_TRUE(part.box.minX >= whole.minX && part.box.maxX <= whole.maxX &&
                        part.box.minZ >= whole.minZ && part.box.maxZ <= whole.maxZ)
                << c.name;
        }
    }
}

}  // namespace
