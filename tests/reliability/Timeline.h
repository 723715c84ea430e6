#pragma once

#include <string>
#include <vector>

// timeline.csv of a pumpwick sim report: one row every ten simulated seconds.
struct TimelineSample {
    double seconds = 0;
    double objects = 0;
    double people = 0;
    double rssMb = 0;
};

// Rows of the file by its header's column names; false with *error when one is missing.
bool ReadTimeline(const std::string& path, std::vector<TimelineSample>* rows, std::string* error);

// How a column moves from `fromSeconds` on: its mean, and its least-squares growth over that
// stretch (what a leak adds up to, without the ups and downs of play).
struct Trend {
    double mean = 0;
    double growth = 0;
    double first = 0;  // the value at the start of the stretch
    double last = 0;
};
Trend TrendOf(const std::vector<TimelineSample>& rows, double TimelineSample::*column,
              double fromSeconds);

// One row for each whole window of `windowSeconds` from `fromSeconds` on, at the window's
// start, holding the column's lowest value in it: what stays when the ups of play are gone.
std::vector<TimelineSample> LowestPerWindow(const std::vector<TimelineSample>& rows,
                                            double TimelineSample::*column, double fromSeconds,
                                            double windowSeconds);
