#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CommitLog.h"
#include "GameProcess.h"
#include "RestoredProgress.h"
#include "SaveFile.h"
#include "TestFolder.h"
#include "engine/Log.h"
#include "engine/scene/World.h"
#include "sim/GameSession.h"

// The game killed with SIGKILL at random moments keeps all it committed: the save passes
// SQLite's integrity check, holds the last commit the game wrote down (or the one before,
// when the kill fell between writing it down and committing it), and a new start on it
// shows that progress in the live game.
namespace {

constexpr int kKills = 20;
constexpr unsigned kKillMomentSeed = 20241223;
// From the opening of the save to a couple of seconds of play: minutes of game time at the
// headless runner's speed, with purchases, upgrades and the checkpoint a start runs.
constexpr double kEarliestKill = 0.05;
constexpr double kLatestKill = 2.0;
constexpr double kFreshRunTimeout = 300;
constexpr int kGymScene = 1;
constexpr int kBootFrames = 10;
constexpr float kFrame = 1.0f / 60.0f;

std::string Differences(const SavedRows& expected, const SavedRows& found) {
    std::string text;
    for (const auto& [key, value] : expected) {
        const auto other = found.find(key);
        if (other == found.end()) {
            text += "\n  " + key + ": " + Describe(value) + " was lost";
        } else if (!(other->second == value)) {
            text += "\n  " + key + ": " + Describe(value) + " expected, " +
                    Describe(other->second) + " found";
        }
    }
    for (const auto& [key, value] : found) {
        if (expected.count(key) == 0) {
            text += "\n  " + key + ": " + Describe(value) + " was never written down";
        }
    }
    return text;
}

std::string Differences(const ProgressFacts& facts) {
    std::string text;
    for (const auto& [fact, saved] : facts.saved) {
        const std::string& shown = facts.shown.at(fact);
        if (shown != saved) {
            text += "\n  " + fact + ": saved " + saved + ", shown " + shown;
        }
    }
    return text;
}

// A new start on the save, as the player would make one, up to the gym's first frame.
::testing::AssertionResult RestartShows(const std::string& savePath, const SavedRows& rows) {
    engine::LogCapture log;
    SessionOptions options;
    options.savePath = savePath;
    GameSession session(options);
    std::string error;
    if (!session.Open(&error)) {
        return ::testing::AssertionFailure() << "the game does not start: " << error;
    }
    engine::World& world = session.world();
    for (int frame = 0; frame < kBootFrames && world.activeSceneIndex() != kGymScene; ++frame) {
        world.Frame(kFrame);
    }
    if (world.activeSceneIndex() != kGymScene) {
        return ::testing::AssertionFailure() << "the gym never loaded";
    }
    world.Frame(kFrame);
    std::string problems = Differences(CompareProgress(world, rows));
    for (const engine::LogLine& line : log.lines()) {
        if (line.level == engine::LogLevel::Error) {
            problems += "\n  logged: " + line.text;
        }
    }
    if (!problems.empty()) {
        return ::testing::AssertionFailure() << "the new start differs from its save:" << problems;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Kills, TwentyKillsAtRandomMomentsLoseNoCommittedFrame) {
    const std::string folder = TestFolder();
    const std::string save = folder + "/save.sqlite";
    const FinishedRun fresh =
        RunGame({"sim", "--save", save, "--fresh", "--minutes", "3"}, folder, kFreshRunTimeout);
    ASSERT_TRUE(fresh.finished && fresh.exitCode == 0) << fresh.ending << "\n" << fresh.err;
    SavedRows committed;
    std::string error;
    ASSERT_TRUE(ReadSavedRows(save, &committed, &error)) << error;

    std::mt19937 random(kKillMomentSeed);
    std::uniform_real_distribution<double> moment(kEarliestKill, kLatestKill);
    int survived = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        const double delay = moment(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delay) + " s");
        const std::string log = folder + "/commits-" + std::to_string(kill) + ".log";
        GameProcess game({"sim", "--save", save, "--minutes", "60", "--seed", std::to_string(kill),
                          "--log-commits", log},
                         folder);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        const bool wasRunning = game.Running();
        game.Kill();
        ASSERT_TRUE(wasRunning) << "the game ended before its kill: " << game.Ending() << "\n"
                                << game.err();

        // Looking at a save folds its journal in, so each look gets a copy of its own.
        const std::string killed = folder + "/killed.sqlite";
        const std::string restart = folder + "/restart.sqlite";
        CopySave(save, killed);
        CopySave(save, restart);
        const std::string integrity = IntegrityCheck(killed);
        SavedRows found;
        const bool readable = ReadSavedRows(killed, &found, &error);
        const std::vector<CommitRecord> records = ReadCommitLog(log);
        const SavedRows last = Apply(committed, records, records.size());
        const bool atLast = readable && found == last;
        const bool beforeLast =
            readable && !records.empty() && found == Apply(committed, records, records.size() - 1);
        const ::testing::AssertionResult restored =
            readable ? RestartShows(restart, found) : ::testing::AssertionFailure();

        EXPECT_EQ(integrity, "ok");
        EXPECT_TRUE(readable) << error;
        EXPECT_TRUE(atLast || beforeLast)
            << "the save is not the last commit written down:" << Differences(last, found);
        EXPECT_TRUE(restored);
        const bool kept = integrity == "ok" && (atLast || beforeLast) && restored;
        survived += kept ? 1 : 0;
        std::cout << "kill " << kill << " after " << delay << " s: " << records.size()
                  << " commits written down"
                  << (records.empty()
                          ? ""
                          : ", the last in frame " + std::to_string(records.back().frame))
                  << "; the save holds " << (atLast ? "the last" : "the one before the last")
                  << (kept ? "; restored" : "; LOST") << "\n";
        committed = found;
    }
    EXPECT_EQ(survived, kKills);
}
