#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "TestFolder.h"
#include "Timeline.h"
#include "engine/Log.h"
#include "sim/FullGym.h"
#include "sim/GameSession.h"

// Long play on the sanitizer build, with the save on disk. An hour from a fresh save walks
// through the gym's growing years: nothing leaks and no sanitizer speaks up. A finished gym,
// with nothing left to buy, then shows that once the gym has filled with people, resident
// memory and the object count stay level: whatever keeps growing there is a fault.
namespace {

constexpr double kFreshMinutes = 60;
// An hour, so the lowest counts of a dozen rounds tell a leak from the rounds themselves.
constexpr double kFinishedMinutes = 60;
// The finished gym fills with clients over its first minutes, and the sanitizer's
// allocator takes a quarter of an hour to reach its working size.
constexpr double kSettledAfterSeconds = 15 * 60;
// What the rest may add: a few megabytes of allocator slack, and a few percent of the
// objects, which come and go with the people.
constexpr double kMemoryGrowthMb = 8;
constexpr double kObjectGrowthShare = 0.05;
// Bills wait in piles for the avatar's next round and clients come in waves, so the count
// swings with the rounds: objects are judged by each five minutes' lowest count, which
// objects that are never freed would lift too.
constexpr double kObjectWindowSeconds = 5 * 60;
// An hour from a fresh save takes about ten minutes under ASan; this only catches a hang.
constexpr double kTimeoutSeconds = 3500;

// Freed memory waits in ASan's quarantine before reuse, and a full-sized quarantine would
// make memory climb for most of the run; a small one still catches use after free.
std::string SanitizerOptions() {
    const char* own = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (own != nullptr ? std::string(own) + ":" : "") +
           "detect_leaks=1:quarantine_size_mb=32";
}

// Plays `minutes` on the save and returns its timeline; failures are the test's.
std::vector<TimelineSample> PlayClean(const std::string& folder, const std::string& save,
                                      bool fresh, double minutes) {
    const std::string report = folder + "/report";
    std::vector<std::string> args = {
        "sim", "--save", save, "--minutes", std::to_string(minutes), "--report", report};
    if (fresh) {
        args.push_back("--fresh");
    }
    const FinishedRun run =
        RunGame(args, folder, kTimeoutSeconds, {.environment = {SanitizerOptions()}});
    std::vector<TimelineSample> rows;
    EXPECT_TRUE(run.finished) << run.ending;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* finding : {"Sanitizer", "runtime error"}) {
        EXPECT_EQ(run.err.find(finding), std::string::npos) << run.err;
    }
    std::string error;
    EXPECT_TRUE(ReadTimeline(report + "/timeline.csv", &rows, &error)) << error;
    EXPECT_FALSE(rows.empty());
    if (!rows.empty()) {
        EXPECT_GE(rows.back().seconds, minutes * 60 - 10) << "the timeline stops early";
    }
    return rows;
}

void WriteFinishedGym(const std::string& save) {
    engine::SetLogEcho(false, true);
    SessionOptions options;
    options.savePath = save;
    options.fresh = true;
    GameSession session(options);
    std::string error;
    ASSERT_TRUE(session.Open(&error)) << error;
    ASSERT_TRUE(SaveFinishedGym(session, &error)) << error;
}

}  // namespace

TEST(Soak, AnHourFromAFreshSaveLeaksNothing) {
    const std::string folder = TestFolder();
    PlayClean(folder, folder + "/save.sqlite", true, kFreshMinutes);
}

TEST(Soak, AFinishedGymStaysLevel) {
    const std::string folder = TestFolder();
    const std::string save = folder + "/save.sqlite";
    ASSERT_NO_FATAL_FAILURE(WriteFinishedGym(save));
    const std::vector<TimelineSample> rows = PlayClean(folder, save, false, kFinishedMinutes);
    ASSERT_FALSE(rows.empty());

    const Trend memory = TrendOf(rows, &TimelineSample::rssMb, kSettledAfterSeconds);
    const Trend objects = TrendOf(
        LowestPerWindow(rows, &TimelineSample::objects, kSettledAfterSeconds, kObjectWindowSeconds),
        &TimelineSample::objects, kSettledAfterSeconds);
    std::cout << "resident memory " << memory.first << " MB after " << kSettledAfterSeconds / 60
              << " min, " << memory.last << " MB at the end (trend " << memory.growth
              << " MB); lowest objects of each five minutes " << objects.mean
              << " on average (trend " << objects.growth << ")\n";
    EXPECT_LE(memory.growth, kMemoryGrowthMb);
    EXPECT_LE(objects.growth, kObjectGrowthShare * objects.mean);
}
