#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "TestFolder.h"
#include "Timeline.h"

// An hour of play on the sanitizer build, with the save on disk: nothing leaks, no
// sanitizer speaks up, and once the gym has filled up, resident memory and the object
// count stay level.
namespace {

constexpr double kMinutes = 60;
// The gym fills up with rooms, stations and people over the first minutes.
constexpr double kSettledAfterSeconds = 15 * 60;
// What the rest of the hour may add: a few megabytes of allocator slack, and a few percent
// of the objects, which come and go with the people.
constexpr double kMemoryGrowthMb = 8;
constexpr double kObjectGrowthShare = 0.05;
// An hour under ASan takes about half an hour on a fast machine; this only catches a hang.
constexpr double kTimeoutSeconds = 3500;

// Freed memory waits in ASan's quarantine before reuse, and a full-sized quarantine would
// make memory climb for most of the hour; a small one still catches use after free.
std::string SanitizerOptions() {
    const char* own = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (own != nullptr ? std::string(own) + ":" : "") +
           "detect_leaks=1:quarantine_size_mb=32";
}

}  // namespace

TEST(Soak, AnHourOfPlayLeaksNothingAndStaysLevel) {
    const std::string folder = TestFolder();
    const std::string report = folder + "/report";
    const FinishedRun run = RunGame({"sim", "--save", folder + "/save.sqlite", "--fresh",
                                     "--minutes", std::to_string(kMinutes), "--report", report},
                                    folder, kTimeoutSeconds, {SanitizerOptions()});

    ASSERT_TRUE(run.finished) << run.ending;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* report : {"Sanitizer", "runtime error"}) {
        EXPECT_EQ(run.err.find(report), std::string::npos) << run.err;
    }
    std::vector<TimelineSample> rows;
    std::string error;
    ASSERT_TRUE(ReadTimeline(report + "/timeline.csv", &rows, &error)) << error;
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.back().seconds, kMinutes * 60 - 10) << "the timeline stops early";

    const Trend memory = TrendOf(rows, &TimelineSample::rssMb, kSettledAfterSeconds);
    const Trend objects = TrendOf(rows, &TimelineSample::objects, kSettledAfterSeconds);
    std::cout << "resident memory " << memory.first << " MB after " << kSettledAfterSeconds / 60
              << " min, " << memory.last << " MB at the end (trend " << memory.growth
              << " MB); objects " << objects.mean << " on average (trend " << objects.growth
              << ")\n";
    EXPECT_LE(memory.growth, kMemoryGrowthMb);
    EXPECT_LE(objects.growth, kObjectGrowthShare * objects.mean);
}
