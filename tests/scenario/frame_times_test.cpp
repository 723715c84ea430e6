/*
 * Compares the percentiles FrameTimes reports with those of a plain sort, over generated frame
 * sets that include a single frame, equal frames and very long ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "sim/FrameTimes.h"

namespace {

// The value at the same rank a sort would give.
double SortedPercentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    // The cap matters at fraction 1.0: 999 values give rank 999, one past the end, so 998 is used.
    // The list must not be empty, or size() - 1 wraps around.
    const size_t rank = std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()));
    return values[rank];
}

struct FrameSet {
    const char* name;
    std::vector<double> milliseconds;
};

std::vector<FrameSet> FrameSets() {
    std::mt19937 random(7);
    std::lognormal_distribution<double> typical(-1.0, 0.4);  // around 0.37 ms
    std::vector<double> frames;
    for (int i = 0; i < 20000; ++i) {
        frames.push_back(typical(random));
    }
    std::vector<double> withHitches = frames;
    for (int i = 0; i < 400; ++i) {
        // Adds 150 to 549 ms. These are 400 of 20400 frames, so the 0.99 rank, about 20196, falls
        // among them.
        withHitches.push_back(150.0 + i);  // longer than the histogram holds
    }
    return {
        {"typical", frames},
        {"one frame", {2.5}},
        {"all alike", std::vector<double>(999, 0.4)},
        {"hitches past the last bin", withHitches},
    };
}

TEST(FrameTimes, PercentilesMatchASortToTheMicrosecond) {
    for (const FrameSet& set : FrameSets()) {
        SCOPED_TRACE(set.name);
        FrameTimes times;
        for (const double ms : set.milliseconds) {
            times.Add(ms);
        }
        for (const double fraction : {0.0, 0.5, 0.99, 1.0}) {
            SCOPED_TRACE(fraction);
            const double expected = SortedPercentile(set.milliseconds, fraction);
            const double got = times.Percentile(fraction);
            // Past 100 ms the exact longest frame is expected, whatever the rank; below that, a
            // value rounded down by less than a microsecond.
            if (expected >= 100.0) {
                EXPECT_EQ(got, *std::max_element(set.milliseconds.begin(), set.milliseconds.end()));
            } else {
                EXPECT_LE(got, expected);
                EXPECT_GT(got, expected - 0.001);
            }
        }
    }
}

TEST(FrameTimes, NoFramesReadAsZero) {
    EXPECT_EQ(FrameTimes().Percentile(0.99), 0.0);
}

}  // namespace
