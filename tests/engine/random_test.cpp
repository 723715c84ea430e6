#include <algorithm>
#include <climits>
#include <map>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/Random.h"

namespace engine {
namespace {

// Seed 1's first draws, worked out apart from this code from the Mersenne Twister's
// published definition and the mapping Random.h describes. Any standard library, compiler
// or platform must give these, or a seed plays a different game there.
TEST(Random, SeedOneGivesTheSameDrawsOnEveryPlatform) {
    Random random(1);
    const std::vector<int> small = {528, 462, 930, 246};
    for (const int expected : small) {
        EXPECT_EQ(random.Range(0, 1000), expected);
    }
    EXPECT_EQ(random.Range(INT_MIN, INT_MAX), -959390549);
    for (const float expected : {3.18342113f, -3.5124743f, -0.765841484f}) {
        EXPECT_EQ(random.Range(-5.0f, 5.0f), expected);
    }
    const glm::vec3 p = random.InsideUnitSphere();
    EXPECT_EQ(p, glm::vec3(-0.0918124914f, 0.513874173f, 0.183370233f));
}

struct IntRange {
    int a;
    int b;
};

void PrintTo(const IntRange& r, std::ostream* os) {
    *os << r.a << ".." << r.b;
}

class RandomIntRange : public testing::TestWithParam<IntRange> {};

// Every value from a to b-1 comes up about equally often, and nothing else does; an empty
// or reversed range gives a, and the widest range does not overflow.
TEST_P(RandomIntRange, DrawsEachValueBelowTheUpperEndAboutEquallyOften) {
    const IntRange r = GetParam();
    Random random(7);
    constexpr int kDraws = 30000;
    std::map<int, int> seen;
    for (int i = 0; i < kDraws; ++i) {
        const int value = random.Range(r.a, r.b);
        if (r.b <= r.a) {
            ASSERT_EQ(value, r.a);
            continue;
        }
        ASSERT_GE(value, r.a);
        ASSERT_LT(value, r.b);
        ++seen[value];
    }
    const long long width = static_cast<long long>(r.b) - r.a;
    if (width > 0 && width <= 10) {
        ASSERT_EQ(static_cast<long long>(seen.size()), width);
        for (const auto& [value, count] : seen) {
            EXPECT_NEAR(count, kDraws / width, kDraws / width / 10) << value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         testing::Values(IntRange{0, 1}, IntRange{0, 3}, IntRange{-5, 5},
                                         IntRange{7, 7}, IntRange{9, 2}, IntRange{INT_MIN, INT_MAX},
                                         IntRange{-1, INT_MAX}));

// Float draws stay within their ends, spread over the whole range; points of the unit
// ball stay inside it and fill every octant.
TEST(Random, FloatDrawsAndBallPointsStayWithinTheirBounds) {
    Random random(11);
    double sum = 0;
    float lowest = 1.0f;
    float highest = -1.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.Range(-2.0f, 6.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 6.0f);
        const float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        lowest = std::min(lowest, unit);
        highest = std::max(highest, unit);
        sum += v;
    }
    EXPECT_NEAR(sum / 20000, 2.0, 0.1);
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);

    std::vector<int> octants(8, 0);
    for (int i = 0; i < 4000; ++i) {
        const glm::vec3 p = random.InsideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.0f);
        ++octants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0) + (p.z < 0 ? 4 : 0)];
    }
    for (const int count : octants) {
        EXPECT_NEAR(count, 500, 100);
    }
}

}  // namespace
}  // namespace engine
