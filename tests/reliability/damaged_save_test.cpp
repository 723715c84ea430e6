#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "SaveFile.h"
#include "TestFolder.h"
#include "engine/prefs/SqliteStore.h"

// A save that is damaged, belongs to another program or holds values of the wrong type
// never stops the game: the trouble is told in one sentence on stderr, a damaged file is
// kept aside as it was, and whatever progress can be kept is kept.
namespace {

namespace fs = std::filesystem;

constexpr double kRunTimeout = 300;

// Progress a 6-second run cannot undo: purchases and upgrade counters only ever grow.
const std::vector<std::pair<std::string, SavedValue>> kLastingProgress = {
    {"TutorialDone", 1}, {"IsGym", 2}, {"Gym 2", std::string("lulu")}, {"GymSpeed 1", 2}};

// A genuine save of a game well past its tutorial, written by the game's own store.
void WriteProgress(const std::string& path) {
    std::unique_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(path);
    ASSERT_NE(store, nullptr);
    store->SetInt("Money", 1234);
    store->SetString("DoneTutorialMoney", "money");
    store->SetInt("Level", 3);
    store->SetFloat("XP", 42.5f);
    for (const auto& [key, value] : kLastingProgress) {
        if (const int* number = std::get_if<int>(&value)) {
            store->SetInt(key, *number);
        } else {
            store->SetString(key, std::get<std::string>(value));
        }
    }
    store->Flush();
}

// Cut inside its last page, and inside its header page.
void CutShort(const std::string& path) {
    WriteProgress(path);
    fs::resize_file(path, fs::file_size(path) * 2 / 3);
}

void CutInsideTheHeaderPage(const std::string& path) {
    WriteProgress(path);
    fs::resize_file(path, 3000);
}

void FillWithRandomBytes(const std::string& path) {
    std::mt19937 random(7);
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < 16384; ++i) {
        file.put(static_cast<char>(random() & 0xff));
    }
}

void WriteNotesOfAnotherProgram(const std::string& path) {
    RunSql(path,
           "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);"
           "INSERT INTO notes(body) VALUES('buy milk');");
}

// The type column says float, the value is text: only another program writes that.
void StoreTextAsExperience(const std::string& path) {
    WriteProgress(path);
    RunSql(path, "UPDATE prefs SET value = 'plenty' WHERE key = 'XP'");
}

// A well-formed row of the wrong type for its key, read every frame by the game.
void StoreMoneyAsText(const std::string& path) {
    WriteProgress(path);
    RunSql(path, "UPDATE prefs SET type = 3, value = 'lots' WHERE key = 'Money'");
}

struct DamagedSave {
    const char* name;
    void (*damage)(const std::string& path);
    // Words the one sentence must hold, besides the save's path.
    const char* sentence;
    bool replaced;  // the whole file is kept aside and a fresh save begins
    bool copied;    // a copy is kept aside, the save itself stays in use
};

const DamagedSave kDamagedSaves[] = {
    {"CutShort", CutShort, "fails its integrity check", true, false},
    {"CutInsideTheHeaderPage", CutInsideTheHeaderPage, "is damaged", true, false},
    {"RandomBytes", FillWithRandomBytes, "is damaged", true, false},
    {"AnotherProgramsDatabase", WriteNotesOfAnotherProgram, "is not a Pumpwick save", true, false},
    {"ValueThatDoesNotFitItsType", StoreTextAsExperience, "\"XP\"", false, true},
    {"ValueOfAnotherTypeThanItsKey", StoreMoneyAsText, "\"Money\" as a string", false, false},
};

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The files kept aside next to the save: <save>.damaged-<time>, without their journals.
std::vector<std::string> KeptAside(const std::string& save) {
    std::vector<std::string> kept;
    const std::string prefix = fs::path(save).filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(fs::path(save).parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos) {
            kept.push_back(entry.path().string());
        }
    }
    return kept;
}

void PrintTo(const DamagedSave& damaged, std::ostream* out) {
    *out << damaged.name;
}

class DamagedSaves : public ::testing::TestWithParam<DamagedSave> {};

}  // namespace

TEST_P(DamagedSaves, StartWithOneSentenceAndKeepWhatCanBeKept) {
    const DamagedSave& damaged = GetParam();
    const std::string folder = TestFolder();
    const std::string save = folder + "/save.sqlite";
    damaged.damage(save);
    const std::string bytesBefore = ReadBytes(save);

    const FinishedRun run =
        RunGame({"sim", "--save", save, "--minutes", "0.1"}, folder, kRunTimeout);

    ASSERT_TRUE(run.finished) << run.ending;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << "one sentence on stderr, not:\n" << run.err;
    const std::string& sentence = lines[0];
    EXPECT_NE(sentence.find("The save " + save + " "), std::string::npos) << sentence;
    EXPECT_NE(sentence.find(damaged.sentence), std::string::npos) << sentence;
    EXPECT_EQ(sentence.back(), '.') << sentence;

    const std::vector<std::string> kept = KeptAside(save);
    ASSERT_EQ(kept.size(), damaged.replaced || damaged.copied ? 1u : 0u);
    if (!kept.empty()) {
        EXPECT_NE(sentence.find("kept as " + kept[0]), std::string::npos) << sentence;
    }
    if (damaged.replaced) {
        EXPECT_EQ(ReadBytes(kept[0]), bytesBefore) << "the file is kept aside as it was";
    }

    EXPECT_EQ(IntegrityCheck(save), "ok");
    SavedRows after;
    std::string error;
    ASSERT_TRUE(ReadSavedRows(save, &after, &error)) << error;
    for (const auto& [key, value] : kLastingProgress) {
        const bool keptKey = after.count(key) != 0 && after.at(key) == value;
        EXPECT_EQ(keptKey, !damaged.replaced) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, DamagedSaves, ::testing::ValuesIn(kDamagedSaves),
                         [](const ::testing::TestParamInfo<DamagedSave>& info) {
                             return std::string(info.param.name);
                         });

// A folder where the save should be cannot be kept aside or replaced; the game says so
// once and stops rather than play on with progress it cannot keep.
TEST(UnopenableSave, StopsTheGameWithOneReport) {
    const std::string folder = TestFolder();
    const std::string save = folder + "/save.sqlite";
    fs::create_directory(save);

    const FinishedRun run = RunGame({"sim", "--save", save, "--minutes", "0.1"}, folder, 60);

    ASSERT_TRUE(run.finished) << run.ending;
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string report = "the save " + save + " cannot be opened";
    const size_t first = run.err.find(report);
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(report, first + 1), std::string::npos) << "reported twice:\n" << run.err;
    EXPECT_TRUE(fs::is_directory(save));
}
