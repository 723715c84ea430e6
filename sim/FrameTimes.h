#pragma once

#include <cstdint>
#include <vector>

// How long frames took, kept as a histogram of whole microseconds so an eight-hour run
// holds the same few hundred kilobytes as a minute's. Percentiles are exact to the
// microsecond; a frame longer than the histogram counts in its last bin and reads as
// the longest frame seen.
class FrameTimes {
public:
    FrameTimes();

    void Add(double milliseconds);
    // The time, in milliseconds, that `fraction` of the frames took at most (0 when empty).
    double Percentile(double fraction) const;

private:
    std::vector<uint32_t> counts_;  // counts_[i]: frames of i microseconds
    uint64_t frames_ = 0;
    double longest_ = 0;
};
