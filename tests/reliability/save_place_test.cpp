#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "SaveFile.h"
#include "TestFolder.h"
#include "engine/prefs/SqliteStore.h"

// A save path is whatever the player typed, and the disk under it may be full: no name and
// no disk costs progress that was saved, and whatever stops the game says why in one line.
namespace {

namespace fs = std::filesystem;

constexpr double kRunTimeout = 300;

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A save well past the tutorial, written by the game's own store.
void WriteProgress(const std::string& path) {
    std::unique_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(path);
    ASSERT_NE(store, nullptr);
    store->SetInt("TutorialDone", 1);
    store->SetString("DoneTutorialMoney", "money");
    store->SetInt("Money", 1234);
    store->SetInt("Level", 4);
    store->SetFloat("XP", 10.0f);
    store->SetInt("IsGym", 2);
}

int SavedInt(const std::string& save, const std::string& key) {
    SavedRows rows;
    std::string error;
    EXPECT_TRUE(ReadSavedRows(save, &rows, &error)) << error;
    const auto found = rows.find(key);
    return found != rows.end() && std::holds_alternative<int>(found->second)
               ? std::get<int>(found->second)
               : -1;
}

bool WaitFor(const std::string& path, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

// A fresh start on a save another game is playing on is refused before anything is
// touched, and the other game's progress stays in the file.
TEST(SavePlace, AFreshStartBesideARunningGameIsRefusedAndTakesNothing) {
    const std::string folder = TestFolder();
    const std::string save = folder + "/save.sqlite";
    WriteProgress(save);
    GameProcess running({"sim", "--save", save, "--minutes", "100000"}, folder);
    // The running game holds the save once its journal exists.
    ASSERT_TRUE(WaitFor(save + "-wal", 120)) << running.err();

    const FinishedRun fresh =
        RunGame({"sim", "--fresh", "--save", save, "--minutes", "1"}, folder, kRunTimeout);
    ASSERT_TRUE(running.Running()) << "the first game ended early: " << running.err();
    running.Kill();

    ASSERT_TRUE(fresh.finished) << fresh.ending;
    EXPECT_EQ(fresh.exitCode, 1) << fresh.err;
    EXPECT_NE(
        fresh.err.find("Cannot open the save " + save + ": another running Pumpwick is using it."),
        std::string::npos)
        << fresh.err;
    EXPECT_GE(SavedInt(save, "Level"), 4);
    EXPECT_GE(SavedInt(save, "IsGym"), 2);
}

// Saves no game can play on stop the game with one sentence and are left as they were.
TEST(SavePlace, ASaveOfANewerGameOrAPipeStopsTheGameAndStaysAsItWas) {
    const std::string folder = TestFolder();
    const std::string newer = folder + "/newer.sqlite";
    WriteProgress(newer);
    RunSql(newer, "PRAGMA user_version=2");
    const std::string pipe = folder + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string save;
        const char* sentence;
    } cases[] = {
        {newer, "was made by a newer Pumpwick"},
        {pipe, "is a device, a pipe or a socket"},
    };
    for (const auto& place : cases) {
        for (const bool fresh : {false, true}) {
            SCOPED_TRACE(place.save + (fresh ? " --fresh" : ""));
            const std::string before = fs::is_fifo(place.save) ? "" : ReadBytes(place.save);
            std::vector<std::string> args = {"sim", "--save", place.save, "--minutes", "0.1"};
            if (fresh) {
                args.push_back("--fresh");
            }
            const FinishedRun run = RunGame(args, folder, kRunTimeout);
            ASSERT_TRUE(run.finished) << run.ending;
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_EQ(run.out, "");
            const std::vector<std::string> lines = Lines(run.err);
            ASSERT_GE(lines.size(), 1u);
            EXPECT_NE(lines[0].find("Cannot open the save " + place.save + ": it "),
                      std::string::npos)
                << lines[0];
            EXPECT_NE(lines[0].find(place.sentence), std::string::npos) << lines[0];
            if (!fs::is_fifo(place.save)) {
                EXPECT_TRUE(ReadBytes(place.save) == before) << "the save was changed";
            }
        }
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(SavedInt(newer, "Level"), 4);
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos)
            << entry.path();
    }
}

// A disk that can hold no more than the journal already takes: the journal starts over,
// so what the run ends with is what the save holds.
TEST(SavePlace, ANearlyFullDiskKeepsTheWholeRun) {
    const std::string folder = TestFolder();
    const std::string save = folder + "/save.sqlite";
    const FinishedRun run = RunGame({"sim", "--fresh", "--save", save, "--minutes", "3", "--json"},
                                    folder, kRunTimeout, {.fileSizeLimit = 96 * 1024});
    ASSERT_TRUE(run.finished) << run.ending;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const size_t money = run.out.find("\"money\": ");
    const size_t level = run.out.find("\"level\": ");
    ASSERT_NE(money, std::string::npos) << run.out;
    ASSERT_NE(level, std::string::npos) << run.out;
    EXPECT_EQ(SavedInt(save, "Money"), std::stoi(run.out.substr(money + 9)));
    EXPECT_EQ(SavedInt(save, "Level"), std::stoi(run.out.substr(level + 9)));
}

// With no room for even one more page (the save's own file is larger), the game plays on, tells of
// it once, and ends saying the save does not hold the run; what was saved before it is still there.
TEST(SavePlace, AFullDiskIsToldOnceAndTheRunEndsWithAFailure) {
    const std::string folder = TestFolder();
    const std::string save = folder + "/save.sqlite";
    WriteProgress(save);
    const FinishedRun run = RunGame({"sim", "--save", save, "--minutes", "1"}, folder, kRunTimeout,
                                    {.fileSizeLimit = 4096});
    ASSERT_TRUE(run.finished) << run.ending;
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_NE(lines[0].find("Cannot write the save " + save + " ("), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1],
              "pumpwick sim: this run's progress was not written in full (the reason "
              "is above)");
    EXPECT_EQ(SavedInt(save, "Level"), 4);
    EXPECT_EQ(IntegrityCheck(save), "ok");
}
