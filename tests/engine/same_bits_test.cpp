#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/SameBits.h"

namespace engine {
namespace {

// Caches compare what they were worked out from bit for bit: a zero's sign or a NaN must
// count the way memcmp counts it, not the way == does, and every word must be looked at.
TEST(SameBits, ComparesEveryBitLikeMemcmp) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        glm::vec4 a;
        glm::vec4 b;
        bool same;
    };
    const Case cases[] = {
        {"equal values", {1.0f, 2.0f, 3.0f, 4.0f}, {1.0f, 2.0f, 3.0f, 4.0f}, true},
        {"zeros of both signs", {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, -0.0f, 0.0f, 0.0f}, false},
        {"the same NaN", {nan, 1.0f, 1.0f, 1.0f}, {nan, 1.0f, 1.0f, 1.0f}, true},
        {"the first word", {1.0f, 2.0f, 3.0f, 4.0f}, {1.5f, 2.0f, 3.0f, 4.0f}, false},
        {"the last word",
         {1.0f, 2.0f, 3.0f, 4.0f},
         {1.0f, 2.0f, 3.0f, std::nextafter(4.0f, 5.0f)},
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameBits(c.a, c.b), c.same) << c.what;
    }
    // Positions and sizes are three words, rotations four.
    EXPECT_FALSE(SameBits(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(1.0f, 2.0f, -3.0f)));
    EXPECT_FALSE(SameBits(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, -0.0f)));
}

}  // namespace
}  // namespace engine
