/*
 * Loads a CSV of samples and boils one column of it down to a trend or to its low points. The
 * column is picked with a pointer to member, so the same code serves every field of a sample.
 * LowestPerWindow returns samples again, which can go on to TrendOf with the same pointer. Both
 * reducers rely on rows in rising order of time and do not sort them.
 */
#include "Timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Splits at every comma, with no quoting. An empty cell in the middle is kept, one after a last
// comma is not: "a,b," gives two cells.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream stream(line);
    for (std::string cell; std::getline(stream, cell, ',');) {
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace

bool ReadTimeline(const std::string& path, std::vector<TimelineSample>* rows, std::string* error) {
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line)) {
        *error = path + " is missing or empty";
        return false;
    }
    const std::vector<std::string> header = Cells(line);
    const auto column = [&header](const char* name) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int seconds = column("seconds");
    const int objects = column("objects");
    const int people = column("people");
    const int rss = column("rss_mb");
    if (seconds < 0 || objects < 0 || people < 0 || rss < 0) {
        *error = path + " lacks one of the columns seconds, objects, people, rss_mb: " + line;
        return false;
    }
    rows->clear();
    while (std::getline(file, line)) {
        const std::vector<std::string> cells = Cells(line);
        const auto number = [&cells](int index) {
            // A cell that is absent or does not start with a number counts as 0, so a blank line
            // becomes a row of zeros, not an error.
            return index < static_cast<int>(cells.size()) ? std::atof(cells[index].c_str()) : 0.0;
        };
        rows->push_back({number(seconds), number(objects), number(people), number(rss)});
    }
    return true;
}

Trend TrendOf(const std::vector<TimelineSample>& rows, double TimelineSample::*column,
              double fromSeconds) {
    double n = 0, sumT = 0, sumV = 0, sumTT = 0, sumTV = 0, start = 0, end = 0;
    Trend trend;
    for (const TimelineSample& row : rows) {
        if (row.seconds < fromSeconds) {
            continue;
        }
        const double value = row.*column;
        if (n == 0) {
            trend.first = value;
            start = row.seconds;
        }
        trend.last = value;
        end = row.seconds;
        n += 1;
        sumT += row.seconds;
        sumV += value;
        sumTT += row.seconds * row.seconds;
        sumTV += row.seconds * value;
    }
    // One row makes no line: mean and growth stay 0, though first and last already hold its value.
    if (n < 2) {
        return trend;
    }
    trend.mean = sumV / n;
    // Rows at 0, 10 and 20 s holding 10, 20 and 30 give a spread of 500 - 30 * 30 / 3 = 200, a
    // slope of (800 - 30 * 60 / 3) / 200 = 1 and a growth of 20. The spread is 0 when all rows
    // share one time, and the slope is then taken as 0.
    const double spread = sumTT - sumT * sumT / n;
    const double slope = spread > 0 ? (sumTV - sumT * sumV / n) / spread : 0;
    trend.growth = slope * (end - start);
    return trend;
}

std::vector<TimelineSample> LowestPerWindow(const std::vector<TimelineSample>& rows,
                                            double TimelineSample::*column, double fromSeconds,
                                            double windowSeconds) {
    std::vector<TimelineSample> lowest;
    double lastSeconds = fromSeconds;
    for (const TimelineSample& row : rows) {
        lastSeconds = std::max(lastSeconds, row.seconds);
    }
    for (const TimelineSample& row : rows) {
        if (row.seconds < fromSeconds) {
            continue;
        }
        // With fromSeconds 60 and windows of 60, a row at 130 falls in the window starting at 120.
        // windowSeconds must be above zero.
        const double start =
            fromSeconds + std::floor((row.seconds - fromSeconds) / windowSeconds) * windowSeconds;
        // A window the run stopped inside is not whole.
        if (start + windowSeconds > lastSeconds) {
            // Stopping here is right only because later rows lie in the same window or a later
            // one. If the last row is at 170, the window from 120 to 180 is dropped; one that ends
            // exactly at the last row counts as whole.
            break;
        }
        // Rows of one window get their start from the same formula, so comparing doubles exactly
        // works. A window without rows adds nothing to the result.
        if (lowest.empty() || lowest.back().seconds != start) {
            TimelineSample window;
            window.seconds = start;
            window.*column = row.*column;
            lowest.push_back(window);
        } else {
            lowest.back().*column = std::min(lowest.back().*column, row.*column);
        }
    }
    return lowest;
}
