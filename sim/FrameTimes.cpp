/*
 * Counts frame times in one-microsecond bins and finds a percentile by walking the bins upward
 * until the wanted rank is passed, so of the single times only the longest is kept.
 */
#include "sim/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kBins = 100000;  // up to 0.1 s a frame

}  // namespace

FrameTimes::FrameTimes() : counts_(kBins, 0) {}

void FrameTimes::Add(double milliseconds) {
    const double micros =
        std::clamp(std::floor(milliseconds * 1000.0), 0.0, static_cast<double>(kBins - 1));
    const auto bin = static_cast<size_t>(micros);
    ++counts_[bin];
    ++frames_;
    longest_ = std::max(longest_, milliseconds);
}

double FrameTimes::Percentile(double fraction) const {
    if (frames_ == 0) {
        return 0;
    }
    // The frame at this rank in sorted order, counting from 0.
    const uint64_t rank =
        std::min(frames_ - 1, static_cast<uint64_t>(fraction * static_cast<double>(frames_)));
    // With 200 frames and a fraction of 0.5 the rank is 100, so the walk stops at the 101st
    // shortest frame.
    uint64_t seen = 0;
    for (size_t bin = 0; bin < kBins; ++bin) {
        seen += counts_[bin];
        if (seen > rank) {
            return bin == kBins - 1 ? longest_ : static_cast<double>(bin) / 1000.0;
        }
    }
    return longest_;
}
