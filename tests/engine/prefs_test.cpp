/*
 * Checks the two preference stores, one in memory and one in an SQLite file, against the same
 * expectations, then tests the file store alone. Most file tests follow one path: prepare a file
 * with the raw helpers or a store, open it, compare the returned report with the captured log,
 * then close and reopen to see what reached the disk. A save admits one open store at a time, so a
 * test drops its store before opening the same path again. Later tests lower the process's file
 * size limit, count disk syncs through a substitute VFS, or kill a forked child in mid-play. The
 * last part checks how the default save path follows the environment.
 */
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/Log.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/prefs/SqliteStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using testing_support::TempDir;

// A file that cannot be opened reads as an empty string. The damage test relies on this: where a
// case makes no journal, both the original and the kept journal read as "" and compare equal.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement and the bytes are in the file before a store opens it.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The same seed gives the same bytes in every run, so a failure can be repeated; different seeds
// give two files that can be told apart.
std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// The first column of the first row, read as any other program would read the file.
std::string QueryText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Failures come back as text in brackets instead of stopping the test, so the caller's
    // EXPECT_EQ prints what went wrong beside what it expected.
    std::string text = "(no row)";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* column = sqlite3_column_text(statement, 0);
            // The column's text belongs to the statement and dies with it, so it is copied into
            // the string before the finalize below.
            text = column != nullptr ? reinterpret_cast<const char*>(column) : "(null)";
        } else {
            text = std::string("(error: ") + sqlite3_errmsg(db) + ")";
        }
        // Has to come before the close, because sqlite3_close refuses a connection that still has
        // a statement. When the prepare failed the pointer is null, which finalize accepts.
        sqlite3_finalize(statement);
    }
    // Runs after a failed open too, since SQLite normally hands back a handle even then and it has
    // to be released.
    sqlite3_close(db);
    return text;
}

// With leaveInJournal the change stays in the WAL beside the file, as after a crash.
void RunSql(const std::string& path, const std::string& sql, bool leaveInJournal = false) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // By default SQLite folds the WAL into the file and deletes it when the last connection
    // closes. The setting belongs to this connection, so it has to be made before the close below.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, leaveInJournal ? 1 : 0, nullptr);
    char* message = nullptr;
    // Runs the statements of a semicolon-separated list in turn and stops at the first that fails.
    // The message is allocated by SQLite, hence sqlite3_free, which accepts null when there was no
    // error.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "") << " in " << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

// ---------------------------------------------------------------------------------------
// Both stores read and write alike; the file store also across a close and reopen.

using Saved = std::variant<int, float, std::string>;

// One key with the value a test expects under it. The type held in the variant chooses the setter
// in Write() and the getter in ExpectHolds(), so {"Money", 2.5f} is a float entry and {"Money",
// 1250} an integer one.
struct Written {
    std::string key;
    Saved value;
};

void Write(PreferenceStore& store, const Written& written) {
    if (const int* number = std::get_if<int>(&written.value)) {
        store.SetInt(written.key, *number);
    } else if (const float* real = std::get_if<float>(&written.value)) {
        store.SetFloat(written.key, *real);
    } else {
        // The two other alternatives are ruled out by now, so std::get cannot throw here.
        store.SetString(written.key, std::get<std::string>(written.value));
    }
}

// Floats are compared bit for bit: a save that turns -0 into 0 or loses a NaN is wrong.
void ExpectHolds(const PreferenceStore& store, const Written& written) {
    // Names the key in failure messages, as the callers run through many keys in one loop.
    SCOPED_TRACE("key \"" + written.key + "\"");
    EXPECT_TRUE(store.HasKey(written.key));
    if (const int* number = std::get_if<int>(&written.value)) {
        // The defaults here and below differ from the values the tests write, so a key that is
        // missing or has the wrong type fails instead of passing by chance.
        EXPECT_EQ(store.GetInt(written.key, 12345), *number);
    } else if (const float* real = std::get_if<float>(&written.value)) {
        const float read = store.GetFloat(written.key, 12345.0f);
        // Comparing with == would not do: a NaN is unequal to itself, and -0.0f equals 0.0f
        // although their sign bits differ.
        EXPECT_EQ(std::memcmp(&read, real, sizeof(float)), 0) << read << " vs " << *real;
    } else {
        EXPECT_EQ(store.GetString(written.key, "(default)"), std::get<std::string>(written.value));
    }
}

// One parameter of the shared tests: the name becomes the end of the test's name, and keepsFile
// decides whether Reopen() really closes and opens something.
struct StoreKind {
    const char* name;
    bool keepsFile;
};

// Runs each shared test once for each kind of store, through the base interface only. Members are
// destroyed in reverse order, so the store closes its file before the directory object goes, and
// the log capture outlives both.
class PreferenceStoreTest : public testing::TestWithParam<StoreKind> {
protected:
    // The first Reopen() is what creates the store, so test bodies can use store() straight away.
    // If its ASSERT fails, GoogleTest skips the body and no null store is used.
    void SetUp() override { Reopen(); }

    // For the file store the reference is good only until the next Reopen(), which destroys the
    // object behind it; the tests therefore call store() afresh each time.
    PreferenceStore& store() { return *store_; }

    // The memory store simply keeps its values; the file store is closed and opened again.
    void Reopen() {
        if (!GetParam().keepsFile) {
            // Creates the memory store on the first call. Later calls must leave it alone, as a
            // new one would have lost the values the test is about to read back.
            if (store_ == nullptr) {
                store_ = std::make_unique<MemoryStore>();
            }
            return;
        }
        // The old store must be gone before Open() runs. A plain assignment would open first and
        // destroy afterwards, and the save would be refused as still in use.
        store_.reset();
        std::string report;
        store_ = SqliteStore::Open(dir_ / "save.sqlite", &report);
        ASSERT_NE(store_, nullptr) << report;
        // Neither a first opening of a new path nor the reopening of a properly closed save may
        // report anything.
        EXPECT_EQ(report, "");
    }

    LogCapture log_;
    TempDir dir_;
    std::unique_ptr<PreferenceStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Stores, PreferenceStoreTest,
                         testing::Values(StoreKind{"Memory", false}, StoreKind{"File", true}),
                         [](const testing::TestParamInfo<StoreKind>& info) {
                             // GoogleTest allows letters, digits and underscores in this suffix,
                             // which is why the kinds have plain one-word names.
                             return std::string(info.param.name);
                         });

TEST_P(PreferenceStoreTest, AbsentKeysReadAsTheirDefaults) {
    // A neighbouring key must not answer for the absent ones: keys are exact and case-sensitive.
    store().SetInt("Money", 5);
    // "Grocery 3" is a prefix of the absent "Grocery 30" and an extension of the absent "Grocery",
    // so a lookup by prefix in either direction would show below.
    store().SetString("Grocery 3", "popo");
    Reopen();

    // Reads without a second argument check the built-in defaults (0, 0.0f and the empty string);
    // the others check that the caller's default is passed through.
    EXPECT_EQ(store().GetInt("Level"), 0);
    EXPECT_EQ(store().GetInt("voice", 1), 1);
    EXPECT_EQ(store().GetInt("CurrentScene", -3), -3);
    EXPECT_EQ(store().GetInt("money"), 0);
    EXPECT_EQ(store().GetFloat("XP"), 0.0f);
    EXPECT_EQ(store().GetFloat("XP", 2.5f), 2.5f);
    EXPECT_EQ(store().GetString("Grocery 30"), "");
    EXPECT_EQ(store().GetString("Grocery 30", "none"), "none");
    EXPECT_FALSE(store().HasKey("TutorialDone"));
    EXPECT_FALSE(store().HasKey("Money "));
    EXPECT_FALSE(store().HasKey("Grocery"));
}

TEST_P(PreferenceStoreTest, WritesAreSeenAtOnceAndAfterAReopen) {
    // Values at the edges of their types, and keys that are awkward to store. The explicit lengths
    // keep embedded NULs: "nul\0key" is 3 + 1 + 3 = 7 bytes, where a plain conversion would stop
    // after 3. The NaN matters because SQLite turns a NaN bound as a double into NULL, and the
    // empty string and empty key must not be confused with absence.
    const std::vector<Written> written = {
        {"Money", 1250},
        {"Level", std::numeric_limits<int>::max()},
        {"CurrentScene", std::numeric_limits<int>::min()},
        {"voice", 0},
        {"XP", 99.99f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"minus zero", -0.0f},
        {"far", -std::numeric_limits<float>::infinity()},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"Grocery 3", std::string("popo")},
        {"empty marker", std::string()},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"Grüße 7", std::string("ünïcødé ✓")},
        {"long", std::string(100000, 'x')},
        {"", std::string("the empty key")},
    };
    // All entries are written before the first is read, so a write that spoils another key is
    // noticed.
    for (const Written& each : written) {
        Write(store(), each);
    }
    for (const Written& each : written) {
        ExpectHolds(store(), each);
    }
    // No EndFrame() has been called, so for the file store closing alone has to save these writes.
    Reopen();
    for (const Written& each : written) {
        ExpectHolds(store(), each);
    }
}

TEST_P(PreferenceStoreTest, AValueReadAsAnotherTypeGivesTheDefault) {
    store().SetInt("Money", 5);
    store().SetFloat("XP", 2.5f);
    store().SetString("Locker 1", "lili");
    // The body runs twice: first on the values just set, then on what the Reopen() at the end of
    // the first pass loaded. Wrong-typed reads in the first pass must therefore not have changed
    // what was saved.
    for (const char* when : {"as written", "after a reopen"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(store().GetFloat("Money"), 0.0f);
        EXPECT_EQ(store().GetFloat("Money", 7.0f), 7.0f);
        EXPECT_EQ(store().GetString("Money", "d"), "d");
        EXPECT_EQ(store().GetInt("XP"), 0);
        EXPECT_EQ(store().GetInt("XP", 4), 4);
        EXPECT_EQ(store().GetString("XP"), "");
        EXPECT_EQ(store().GetInt("Locker 1", 9), 9);
        EXPECT_EQ(store().GetFloat("Locker 1"), 0.0f);
        // The key is still there and still reads under its own type.
        EXPECT_TRUE(store().HasKey("Money"));
        EXPECT_EQ(store().GetInt("Money"), 5);
        EXPECT_EQ(store().GetFloat("XP"), 2.5f);
        EXPECT_EQ(store().GetString("Locker 1"), "lili");
        Reopen();
    }
}

TEST_P(PreferenceStoreTest, ARewriteReplacesTheValueAndItsType) {
    // Three rewrites are prepared here: integer to float, 0 to -0 within one type, and string to
    // integer. The EndFrame() calls put the old and new values into separate commits.
    store().SetInt("Money", 1);
    store().SetFloat("XP", 0.0f);
    store().SetString("Reception 2", "lolo");
    store().EndFrame();
    store().SetFloat("Money", 2.5f);
    // 0.0f == -0.0f is true, so a store that looked for changes with == would skip this write and
    // keep the old sign.
    store().SetFloat("XP", -0.0f);
    store().SetInt("Reception 2", 3);
    store().EndFrame();
    // Back to the value of the last commit within one frame: the file must still follow.
    store().SetInt("Reception 2", 4);
    // The last commit already holds 3, and the 4 in between never has a frame of its own. Whatever
    // the store does with the pending 4, it must not be what the file ends up with.
    store().SetInt("Reception 2", 3);
    Reopen();
    ExpectHolds(store(), {"Money", 2.5f});
    ExpectHolds(store(), {"XP", -0.0f});
    ExpectHolds(store(), {"Reception 2", 3});
    // The keys must have lost their old type as well: Money is now a float and Reception 2 an
    // integer, so the old getters fall back to their defaults.
    EXPECT_EQ(store().GetInt("Money", -1), -1);
    EXPECT_EQ(store().GetString("Reception 2", "gone"), "gone");
}

// ---------------------------------------------------------------------------------------
// The file store.

class SqliteStoreTest : public testing::Test {
protected:
    // One fixed path per test, so successive calls of OpenSave() reach the same save.
    std::string Path() const { return dir_ / "save.sqlite"; }

    // The caller owns the store and with it the hold on the save. In a line such as
    // OpenSave()->GetInt("Money") the store is a temporary that closes at the end of the
    // statement, which leaves the path free for the next opening.
    std::unique_ptr<SqliteStore> OpenSave(std::string* report = nullptr) {
        return SqliteStore::Open(Path(), report);
    }

    LogCapture log_;  // keeps the expected complaints off the test output
    TempDir dir_;
};

// Makes a good save holding enough keys to span several pages.
void MakeSave(const std::string& path) {
    // The store closes when the helper returns, so the caller finds a finished file and may cut,
    // edit or copy it at once.
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path);
    ASSERT_NE(store, nullptr);
    store->SetInt("Money", 1250);
    store->SetFloat("XP", 42.5f);
    // 400 values of 100 bytes make 40,000 bytes before keys and overhead, so cutting the file in
    // half loses real data and not just unused space.
    for (int index = 0; index < 400; ++index) {
        store->SetString("Grocery " + std::to_string(index), std::string(100, 'p'));
    }
}

// One way to spoil a save. make receives the path of a file that does not exist yet and leaves the
// damaged one there.
struct DamagedCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;  // what the sentence says about the file
};

TEST_F(SqliteStoreTest, ADamagedFileIsKeptAsideUntouchedAndAFreshSaveBegins) {
    const DamagedCase cases[] = {
        {"random bytes, with a journal beside them",
         [](const std::string& path) {
             WriteBytes(path, RandomBytes(8192, 1));
             WriteBytes(path + "-wal", RandomBytes(1000, 2));
         },
         "is damaged (file is not a database)"},
        {"a save cut in half",
         [](const std::string& path) {
             MakeSave(path);
             // The cut is made after MakeSave() has closed its store, so the first half is that of
             // a complete, valid save.
             fs::resize_file(path, fs::file_size(path) / 2);
         },
         "is damaged"},
        {"another program's database",
         [](const std::string& path) {
             // The table has the columns key, type and value that real saves use, but nothing here
             // sets the application_id that a closed save carries. The complaint has to be about
             // whose file it is, not about its table.
             RunSql(path,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value);"
                    "INSERT INTO prefs VALUES('Money', 1, 5);");
         },
         "is not a Pumpwick save"},
        {"a save without the prefs table",
         [](const std::string& path) {
             MakeSave(path);
             // The file's other marks stay those of a real save, since only the table is replaced,
             // by one that lacks the type column.
             RunSql(path, "DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY, value)");
         },
         "has no prefs table of the expected shape"},
    };
    // Eight digits, a hyphen and six digits after the fixed part. regex_match needs the whole name
    // to fit, so a kept journal, whose name goes on with "-wal", is not counted as a second kept
    // save.
    const std::regex keptName(R"(save\.sqlite\.damaged-\d{8}-\d{6})");
    for (const DamagedCase& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        TempDir dir;
        const std::string path = dir / "save.sqlite";
        damaged.make(path);
        // Both files are read before the store sees them, because the same path holds the fresh
        // save afterwards.
        const std::string original = ReadBytes(path);
        const std::string originalJournal = ReadBytes(path + "-wal");
        // Making the case may itself open a store, so the log is emptied to let the counts below
        // speak of the one opening under test.
        log_.Clear();

        std::string report;
        std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, &report);
        ASSERT_NE(store, nullptr) << report;
        EXPECT_FALSE(store->HasKey("Money"));
        EXPECT_FALSE(store->HasKey("XP"));

        std::string kept;
        for (const std::string& name : dir.Names()) {
            if (std::regex_match(name, keptName)) {
                // kept is still empty at the first match; a second matching name fails here.
                EXPECT_EQ(kept, "") << "kept twice";
                kept = dir / name;
            }
        }
        ASSERT_NE(kept, "") << "nothing kept aside";
        EXPECT_TRUE(ReadBytes(kept) == original) << "the kept file was changed";
        EXPECT_TRUE(ReadBytes(kept + "-wal") == originalJournal) << "its journal was not kept";
        EXPECT_NE(report.find(damaged.reason), std::string::npos) << report;
        // rfind with position 0 can match only at the very start, so this is a starts-with check.
        EXPECT_EQ(report.rfind("The save " + path + " ", 0), 0u) << report;
        EXPECT_NE(report.find(", so it was kept as " + kept + " and a fresh save begins."),
                  std::string::npos)
            << report;
        // Together with the next line: the single line logged is an error and has exactly the text
        // handed back in the report.
        EXPECT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.Count(LogLevel::Error, report), 1);

        // The fresh save is a working save.
        store->SetInt("Money", 3);
        // Closes the save so that it can be opened again; this also commits the 3, since no
        // EndFrame() was called.
        store.reset();
        // report still holds the sentence from the first opening, so the empty result expected
        // below also shows that Open() clears the old text.
        store = SqliteStore::Open(path, &report);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(report, "");
        EXPECT_EQ(store->GetInt("Money"), 3);
    }
}

// Like DamagedCase, but the file as a whole is sound and a single row is wrong, so the key is
// recorded instead of a reason.
struct MisfitCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* key;  // the one key whose value does not fit
};

// One value that does not fit costs that key only: it reads as its default, a copy of the
// file is kept for whoever looks later, and every other key of the progress survives.
TEST_F(SqliteStoreTest, AValueThatDoesNotFitReadsAsItsDefaultAndTheRestSurvives) {
    const MisfitCase cases[] = {
        {"a text where an integer belongs, still in the journal",
         [](const std::string& path) {
             MakeSave(path);
             // The true leaves the bad value in the journal, while the file itself still holds the
             // good 1250. The store must judge the contents with the journal applied.
             RunSql(path, "UPDATE prefs SET value='lots' WHERE key='Money'", true);
         },
         "Money"},
        {"an integer too large for the game",
         [](const std::string& path) {
             MakeSave(path);
             // 4294967296 is 2^32, one more than 32 bits can hold. Cut down to 32 bits it would
             // become 0, the same as the default, so it is the HasKey() check below that tells a
             // rejected value from a truncated one.
             RunSql(path, "UPDATE prefs SET value=4294967296 WHERE key='Money'");
         },
         "Money"},
        {"an unknown type",
         [](const std::string& path) {
             MakeSave(path);
             // The value itself stays a valid number; real rows use the types 1, 2 and 3 for
             // integer, float and string.
             RunSql(path, "UPDATE prefs SET type=9 WHERE key='XP'");
         },
         "XP"},
        {"a float too large for a float",
         [](const std::string& path) {
             MakeSave(path);
             // 1e300 fits SQLite's 8-byte real but lies far beyond the largest float, about
             // 3.4e38, so a plain conversion could not keep it.
             RunSql(path, "UPDATE prefs SET value=1e300 WHERE key='XP'");
         },
         "XP"},
    };
    const std::regex keptName(R"(save\.sqlite\.damaged-\d{8}-\d{6})");
    for (const MisfitCase& misfit : cases) {
        SCOPED_TRACE(misfit.name);
        TempDir dir;
        const std::string path = dir / "save.sqlite";
        misfit.make(path);
        log_.Clear();

        std::string report;
        std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, &report);
        ASSERT_NE(store, nullptr) << report;
        EXPECT_FALSE(store->HasKey(misfit.key));
        // The spoiled key must give its default and the other its saved value: in the "XP" cases
        // Money is still 1250 and XP reads 0, and in the "Money" cases Money reads 0 and XP is
        // still 42.5.
        EXPECT_EQ(store->GetInt("Money"), std::string(misfit.key) == "Money" ? 0 : 1250);
        EXPECT_FLOAT_EQ(store->GetFloat("XP"), std::string(misfit.key) == "XP" ? 0.0f : 42.5f);
        // This is the last key MakeSave() writes, so loading did not stop at the bad row.
        EXPECT_TRUE(store->HasKey("Grocery 399"));
        int copies = 0;
        for (const std::string& name : dir.Names()) {
            // Counts copies of the save itself; a journal kept beside one has a longer name and
            // does not match.
            copies += std::regex_match(name, keptName) ? 1 : 0;
        }
        EXPECT_EQ(copies, 1);
        EXPECT_NE(report.find("(\"" + std::string(misfit.key) + "\")"), std::string::npos)
            << report;
        EXPECT_EQ(log_.Count(LogLevel::Error, report), 1);

        // Read cleanly the next time: nothing more to report, nothing more kept.
        store.reset();
        store = SqliteStore::Open(path, &report);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(report, "");
        EXPECT_TRUE(store->HasKey("Grocery 0"));
    }
}

TEST_F(SqliteStoreTest, TwoDamagedFilesInARowAreBothKept) {
    WriteBytes(Path(), RandomBytes(4096, 1));
    // The store is a temporary and closes within this statement, so the next line can overwrite
    // the fresh save it left.
    EXPECT_NE(OpenSave(), nullptr);
    WriteBytes(Path(), RandomBytes(4096, 2));
    EXPECT_NE(OpenSave(), nullptr);

    std::vector<std::string> kept;
    for (const std::string& name : dir_.Names()) {
        // Both openings may fall within the same second, so a time stamp to the second may not be
        // enough to tell the two names apart. The search accepts any name with the marker, and the
        // contents read here show which file it is.
        if (name.find(".damaged-") != std::string::npos) {
            kept.push_back(ReadBytes(dir_ / name));
        }
    }
    ASSERT_EQ(kept.size(), 2u);
    // The seeds differ, so equal contents would mean that one damaged file was kept twice and the
    // other was lost.
    EXPECT_NE(kept[0], kept[1]);
}

TEST_F(SqliteStoreTest, AnEmptyFileLeftBeforeTheFirstCommitIsQuietlyAFreshSave) {
    // SQLite treats a file of zero bytes as a valid empty database, and a game stopped before its
    // first commit can leave one. It holds no progress, so nothing is worth keeping aside.
    WriteBytes(Path(), "");
    std::string report;
    std::unique_ptr<SqliteStore> store = OpenSave(&report);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(report, "");
    store->SetInt("Money", 8);
    store.reset();
    // After the close there is a single file: no journal, and no kept copy of the empty one.
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"save.sqlite"});
    EXPECT_EQ(OpenSave()->GetInt("Money"), 8);
}

TEST_F(SqliteStoreTest, APlaceThatCannotHoldASaveIsReportedAndLeftAlone) {
    WriteBytes(dir_ / "a file", "not a folder");
    fs::create_directory(dir_ / "a folder");
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir_ / "a file" + "/save.sqlite", "its folder cannot be made"},
        {dir_ / "a folder", "unable to open database file"},
    };
    for (const auto& place : cases) {
        SCOPED_TRACE(place.path);
        log_.Clear();
        std::string report;
        EXPECT_EQ(SqliteStore::Open(place.path, &report), nullptr);
        EXPECT_EQ(report.rfind("Cannot open the save " + place.path + ": ", 0), 0u) << report;
        EXPECT_NE(report.find(place.reason), std::string::npos) << report;
        EXPECT_EQ(log_.Count(LogLevel::Error, report), 1);
    }
    // Neither failure may leave anything behind, such as a kept copy, a journal or a new folder.
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"a file", "a folder"}));
    EXPECT_EQ(ReadBytes(dir_ / "a file"), "not a folder");
}

// A name the file system takes, but not with the journal's suffix, would open and then
// never save; it is refused before any file is made.
TEST_F(SqliteStoreTest, ANameWithNoRoomForItsJournalIsRefusedBeforeAnyFileIsMade) {
    // File systems commonly allow 255 bytes in a name, and SQLite's longest journal suffix,
    // "-journal", takes 8, which gives the 247 in the message. At 250 the name alone would fit,
    // but with the suffix it would need 258.
    const std::string path = dir_ / std::string(250, 'n');
    std::string report;
    EXPECT_EQ(SqliteStore::Open(path, &report), nullptr);
    EXPECT_EQ(report, "Cannot open the save " + path +
                          ": its name is too long; the file system leaves room for 247 "
                          "characters beside the save's journal.");
    EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(SqliteStoreTest, ASaveInUseByAnotherGameIsNotTakenForDamaged) {
    std::unique_ptr<SqliteStore> first = OpenSave();
    ASSERT_NE(first, nullptr);
    first->SetInt("Money", 70);
    // Commits the 70, so the second opening meets a healthy save with contents and has no reason
    // but the other store to refuse it.
    first->EndFrame();

    std::string report;
    EXPECT_EQ(OpenSave(&report), nullptr);
    EXPECT_EQ(report, "Cannot open the save " + Path() + ": another running Pumpwick is using it.");

    // The refused opening must not have disturbed the first store: it can still write, and the 71
    // is found after it closes.
    first->SetInt("Money", 71);
    first.reset();
    std::unique_ptr<SqliteStore> again = OpenSave(&report);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(report, "");
    EXPECT_EQ(again->GetInt("Money"), 71);
}

// A newer game can still read its save, so this one leaves it exactly as it is and stops.
TEST_F(SqliteStoreTest, ASaveOfANewerGameIsLeftUntouchedAndNotOpened) {
    MakeSave(Path());
    // With true, version 2 exists in the journal only, and the file alone still looks like version
    // 1. The store has to take the journal into account to see the newer version, yet must not
    // fold it in.
    RunSql(Path(), "PRAGMA user_version=2; UPDATE prefs SET value=7 WHERE key='Money'", true);
    const std::string file = ReadBytes(Path());
    const std::string journal = ReadBytes(Path() + "-wal");
    // If the journal were empty, the comparison at the end would prove nothing about it, so the
    // test stops here.
    ASSERT_NE(journal, "");
    const std::vector<std::string> names = dir_.Names();
    // A fresh start must be refused as well, since emptying the save would destroy the newer
    // game's progress.
    for (const OpenMode mode : {OpenMode::Keep, OpenMode::Fresh}) {
        std::string report;
        EXPECT_EQ(SqliteStore::Open(Path(), &report, mode), nullptr);
        EXPECT_EQ(report,
                  "Cannot open the save " + Path() +
                      ": it was made by a newer Pumpwick (save format 2, this one reads up to "
                      "1), so it is left as it is; play it with that newer Pumpwick.");
    }
    // Same names and same bytes: no copy was made, no journal was folded in and nothing was
    // deleted, after either mode.
    EXPECT_EQ(dir_.Names(), names);
    EXPECT_TRUE(ReadBytes(Path()) == file);
    EXPECT_TRUE(ReadBytes(Path() + "-wal") == journal);
}

// Starting over empties the save only once its lock is held: a save another game is
// playing on keeps that game's progress.
TEST_F(SqliteStoreTest, AFreshStartEmptiesTheSaveButNeverOneInUse) {
    MakeSave(Path());
    std::unique_ptr<SqliteStore> first = OpenSave();
    ASSERT_NE(first, nullptr);
    first->SetInt("Money", 70);
    first->EndFrame();

    std::string report;
    // Refused while first holds the save. That nothing was emptied before the refusal shows below,
    // where first goes on and its 71 is found in the file.
    EXPECT_EQ(SqliteStore::Open(Path(), &report, OpenMode::Fresh), nullptr);
    EXPECT_EQ(report, "Cannot open the save " + Path() + ": another running Pumpwick is using it.");
    first->SetInt("Money", 71);
    first.reset();
    EXPECT_EQ(OpenSave()->GetInt("Money"), 71);

    std::unique_ptr<SqliteStore> fresh = SqliteStore::Open(Path(), &report, OpenMode::Fresh);
    ASSERT_NE(fresh, nullptr);
    // report held the refusal from above, so Open() must clear it on success too.
    EXPECT_EQ(report, "");
    EXPECT_FALSE(fresh->HasKey("Money"));
    fresh->SetInt("Level", 2);
    fresh.reset();
    // The fresh store was closed in between, so this checks that the old keys are gone from the
    // file and not just from that store's memory.
    std::unique_ptr<SqliteStore> again = OpenSave();
    EXPECT_FALSE(again->HasKey("Money"));
    EXPECT_FALSE(again->HasKey("Grocery 0"));
    EXPECT_EQ(again->GetInt("Level"), 2);
}

// Devices, pipes and sockets are no place for a save, fresh or not; they stay as they are.
// (A pipe stands for them all: a test must never risk a real device.)
TEST_F(SqliteStoreTest, APipeIsRefusedAndLeftInPlace) {
    const std::string pipe = dir_ / "pipe";
    // The test depends on a real pipe being there; without one the path would be an ordinary new
    // save and would open.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const OpenMode mode : {OpenMode::Keep, OpenMode::Fresh}) {
        std::string report;
        EXPECT_EQ(SqliteStore::Open(pipe, &report, mode), nullptr);
        EXPECT_EQ(report, "Cannot open the save " + pipe +
                              ": it is a device, a pipe or a socket, not a file; name a file "
                              "to save in.");
    }
    // Neither mode may replace the pipe with a file or move it aside, which the names below
    // confirm.
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"pipe"});
}

// Names SQLite would read as an in-memory database or a URI are plain files here.
TEST_F(SqliteStoreTest, NamesTheDatabaseLibraryReadsSpeciallyAreOrdinaryFiles) {
    const fs::path before = fs::current_path();
    // The names must be relative to test how they are read, so the working directory is moved into
    // the test's own. It belongs to the whole process and is put back below; no ASSERT stands in
    // between that could return early.
    fs::current_path(dir_ / "");
    for (const std::string name : {":memory:", "file:save.sqlite?mode=memory"}) {
        SCOPED_TRACE(name);
        // The store closes at the end of this statement. An in-memory database would vanish with
        // it, and the next opening would read 0 instead of 12.
        SqliteStore::Open(name)->SetInt("Money", 12);
        std::unique_ptr<SqliteStore> again = SqliteStore::Open(name);
        EXPECT_EQ(again->GetInt("Money"), 12);
    }
    fs::current_path(before);
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{":memory:", "file:save.sqlite?mode=memory"}));
}

// The largest file this process may write, lowered for one test: the save's disk is full
// once its files reach it. Writes past it fail instead of killing the process.
class FileSizeLimit {
public:
    // Remembers the limit and the signal's handling, and changes only the latter. The default
    // action of SIGXFSZ ends the process; once it is ignored, a write past the limit fails with an
    // error the store can handle.
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &original_);
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    }
    // Restores both even when a failed ASSERT leaves the test early. The tests declare the limit
    // after the store, so it is lifted before the store is destroyed.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &original_);
        signal(SIGXFSZ, previousHandler_);
    }
    // The object stands for a setting of the whole process; a copy would restore it a second time,
    // at the wrong moment.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    void Set(rlim_t bytes) {
        rlimit lowered = original_;
        // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary
        // process that lowered it could not raise it again in Lift().
        lowered.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    // SIGXFSZ stays ignored until the object is destroyed; with the original limit back that makes
    // no difference to the writes that follow.
    void Lift() { setrlimit(RLIMIT_FSIZE, &original_); }

private:
    rlimit original_{};
    sighandler_t previousHandler_;
};

// A journal that can grow no further starts over once its frames are in the file, so a
// nearly full disk costs no progress and nobody needs to hear of it.
TEST_F(SqliteStoreTest, AJournalThatCannotGrowStartsOverAndSavingGoesOn) {
    std::unique_ptr<SqliteStore> store = OpenSave();
    FileSizeLimit limit;
    // A few frames give the file and its journal some size, so that the limit taken from them
    // leaves something to work with.
    for (int frame = 1; frame <= 8; ++frame) {
        store->SetInt("frame", frame);
        store->SetString("Long", std::string(2000, 'a'));
        store->EndFrame();
    }
    // The larger of the two current sizes: neither file can grow past it, but space already in use
    // can be written again. The remaining 992 frames of some 2,000 bytes each come to about 2 MB,
    // far more than the journal can take without starting over.
    limit.Set(std::max(fs::file_size(Path()), fs::file_size(Path() + "-wal")));
    const int frames = 1000;
    for (int frame = 9; frame <= frames; ++frame) {
        store->SetInt("frame", frame);
        // The letter changes from frame to frame, so each one has something to write and the last
        // can be recognised: 1000 % 26 is 12, which gives 'm'.
        store->SetString("Long", std::string(2000, static_cast<char>('a' + frame % 26)));
        store->EndFrame();
    }
    // The streamed part is evaluated only when the check fails, and then there is at least one
    // line to show.
    EXPECT_EQ(log_.lines().size(), 0u) << log_.lines()[0].text;
    // Closed while the limit still holds, so the final folding has to manage with the same space.
    // Lifting it first would hide a failure there.
    store.reset();
    limit.Lift();
    store = OpenSave();
    EXPECT_EQ(store->GetInt("frame"), frames);
    EXPECT_EQ(store->GetString("Long"), std::string(2000, static_cast<char>('a' + frames % 26)));
}

// With no room at all, play goes on from memory: the player hears of it once, and the
// writes wait until there is room again, then reach the file together.
TEST_F(SqliteStoreTest, AFullDiskIsToldOnceAndSavingResumesWhenRoomReturns) {
    std::unique_ptr<SqliteStore> store = OpenSave();
    store->SetInt("Money", 5);
    store->EndFrame();
    FileSizeLimit limit;
    // With a limit of 0 no write to a regular file gets through, neither to the save nor to its
    // journal.
    limit.Set(0);
    for (int frame = 1; frame <= 100; ++frame) {
        store->SetInt("Money", 5 + frame);
        store->SetInt("Level", frame % 7);
        store->EndFrame();
    }
    EXPECT_FALSE(store->Flush());
    // One hundred failed frames and a failed Flush() must add up to a single complaint.
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log_.lines()[0].text.rfind("Cannot write the save " + Path() + " (", 0), 0u)
        << log_.lines()[0].text;
    // Reads are answered from memory in the meantime: 5 + 100 = 105, though the file has at most
    // the 5 committed before the limit.
    EXPECT_EQ(store->GetInt("Money"), 105);

    limit.Lift();
    store->SetInt("XP", 1);
    // The store need not try again in the very next frame; it has 60 frames, a second at 60 a
    // second. The loop ends as soon as a second line is logged.
    for (int frame = 0; frame < 60 && log_.lines().size() == 1; ++frame) {
        store->EndFrame();
    }
    ASSERT_EQ(log_.lines().size(), 2u) << "no commit within a second of room returning";
    EXPECT_EQ(log_.lines()[1].text,
              "The save " + Path() + " is written again; no progress was lost.");
    EXPECT_TRUE(store->Flush());
    store.reset();
    store = OpenSave();
    EXPECT_EQ(store->GetInt("Money"), 105);
    // 100 % 7 is 2, the Level of the last frame that could not be written. It arrives along with
    // Money and the XP set after room returned.
    EXPECT_EQ(store->GetInt("Level"), 100 % 7);
    EXPECT_EQ(store->GetInt("XP"), 1);
}

TEST_F(SqliteStoreTest, OpeningMakesTheMissingFolders) {
    // Two levels, data and pumpwick, are missing, so making just the last folder would not be
    // enough.
    const std::string path = dir_ / "data/pumpwick/save.sqlite";
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path);
    ASSERT_NE(store, nullptr);
    store->SetInt("Level", 2);
    store.reset();
    EXPECT_EQ(SqliteStore::Open(path)->GetInt("Level"), 2);
}

TEST_F(SqliteStoreTest, AWrongTypedReadIsReportedOncePerKey) {
    {
        // The block closes this store before the next one opens the save, so the reads below are
        // of values loaded from the file.
        std::unique_ptr<SqliteStore> store = OpenSave();
        store->SetInt("Money", 5);
        store->SetFloat("XP", 1.5f);
    }
    std::unique_ptr<SqliteStore> store = OpenSave();
    log_.Clear();
    // Three rounds with three wrong-typed reads each make nine in all, yet two lines are expected:
    // one for Money, although it is misread as two different types, and one for XP. The correct
    // GetInt("Money") adds nothing.
    for (int read = 0; read < 3; ++read) {
        store->GetFloat("Money");
        store->GetString("Money");
        store->GetInt("XP");
        store->GetInt("Money");
    }
    ASSERT_EQ(log_.lines().size(), 2u);
    EXPECT_EQ(log_.lines()[0].text, "The save " + Path() +
                                        " holds \"Money\" as an integer but it was read as a "
                                        "float, so the default is used.");
    EXPECT_NE(log_.lines()[1].text.find("\"XP\" as a float but it was read as an integer"),
              std::string::npos);
}

// Other tools and later versions of the game rely on this shape of the file.
TEST_F(SqliteStoreTest, AClosedSaveIsOneSqliteFileMarkedAsPumpwicks) {
    {
        std::unique_ptr<SqliteStore> store = OpenSave();
        store->SetInt("Money", 5);
        store->SetFloat("XP", 0.5f);
        store->SetString("Locker 2", "lili");
    }
    // The WAL and its shared-memory file exist while the save is open and have to be gone after a
    // normal close.
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"save.sqlite"});
    EXPECT_EQ(QueryText(Path(), "PRAGMA application_id"), std::to_string(0x50756D70));
    EXPECT_EQ(QueryText(Path(), "PRAGMA user_version"), "1");
    EXPECT_EQ(QueryText(Path(), "PRAGMA journal_mode"), "wal");
    // Lists key, type number, SQLite storage class and value of each row in key order. In
    // "XP:2:real:0.5", 2 is the store's own mark for a float and real shows that the value was
    // stored as a number and not as text.
    EXPECT_EQ(QueryText(Path(),
                        "SELECT group_concat(key || ':' || type || ':' || typeof(value) || ':' || "
                        "value, ' ') FROM (SELECT * FROM prefs ORDER BY key)"),
              "Locker 2:3:text:lili Money:1:integer:5 XP:2:real:0.5");
}

TEST_F(SqliteStoreTest, TheJournalStaysBoundedWithoutQuietMomentsAndFlushEmptiesIt) {
    std::unique_ptr<SqliteStore> store = OpenSave();
    const std::string journal = Path() + "-wal";
    std::uintmax_t largest = 0;
    const int frames = 6000;
    for (int frame = 1; frame <= frames; ++frame) {
        store->SetInt("frame", frame);
        // At least 3,000 new bytes in every frame with no pause between frames, so the store has
        // to keep the journal in check while commits keep coming.
        store->SetString("Long", std::string(3000, static_cast<char>('a' + frame % 26)));
        store->EndFrame();
        largest = std::max(largest, fs::file_size(journal));
    }
    // Without checkpoints these frames would leave well over 40 MB of journal.
    EXPECT_LT(largest, 24u << 20);
    // Flush() has to empty the journal by the time it returns, as the size is read in the very
    // next statement. The file stays in place with 0 bytes because the store is still open.
    store->Flush();
    EXPECT_EQ(fs::file_size(journal), 0u);
    store.reset();
    store = OpenSave();
    EXPECT_EQ(store->GetInt("frame"), frames);
    EXPECT_EQ(store->GetString("Long"), std::string(3000, static_cast<char>('a' + frames % 26)));
}

// A checkpoint's stall grows with the journal, so the journal is folded in while it is
// still short: a long session of busy frames never lets it grow past a few hundred pages,
// and one frame that wrote a lot leaves it cut back soon after.
TEST_F(SqliteStoreTest, TheJournalIsFoldedInWhileStillShort) {
    std::unique_ptr<SqliteStore> store = OpenSave();
    const std::string journal = Path() + "-wal";
    // Plays frames that change two small values and returns the largest journal size seen after
    // any of them, so a peak in the middle is not missed.
    const auto busyFrames = [&](int count) {
        std::uintmax_t largest = 0;
        for (int frame = 0; frame < count; ++frame) {
            store->SetInt("Money", frame);
            store->SetFloat("XP", static_cast<float>(frame));
            store->EndFrame();
            largest = std::max(largest, fs::file_size(journal));
        }
        return largest;
    };
    // 2u << 20 is 2,097,152 bytes, which is about 500 journal pages of 4,096 bytes.
    EXPECT_LT(busyFrames(3000), 2u << 20);
    // 1,000 values of 3,000 bytes are 3,000,000 bytes in one commit, more than the 2,097,152
    // allowed, so the journal has to exceed the bound first. The check after EndFrame() makes sure
    // it did.
    for (int index = 0; index < 1000; ++index) {
        store->SetString("Long " + std::to_string(index), std::string(3000, 'x'));
    }
    store->EndFrame();
    EXPECT_GT(fs::file_size(journal), 2u << 20);
    // The result is ignored on purpose: the journal starts out too long here, and what counts is
    // its size after these ten frames.
    busyFrames(10);
    EXPECT_LE(fs::file_size(journal), 2u << 20);
}

// Counts the disk syncs SQLite asks for, on the thread that installed it and elsewhere,
// through a VFS of its own in front of the system's (made the default while it lives).
class SyncCounter {
public:
    // Starts from a copy of the system's VFS and replaces its name, its file size and its open
    // function; whatever else the VFS does stays with the system's functions. The method table
    // forwards each call to the real file, and only xSync does something more.
    SyncCounter() {
        real_ = sqlite3_vfs_find(nullptr);
        counting_ = *real_;
        counting_.zName = "pumpwick-sync-counter";
        // SQLite allocates this many bytes for each open file. The wrapper takes the front and the
        // real file the rest, which is the layout Real() depends on.
        counting_.szOsFile = static_cast<int>(sizeof(CountedFile)) + real_->szOsFile;
        counting_.xOpen = Open;
        methods_ = {};
        // SQLite uses the shared-memory methods from version 2 on and xFetch and xUnfetch from
        // version 3 on. With a lower number it would ignore them, and ordinary WAL mode needs the
        // shared memory.
        methods_.iVersion = 3;
        // Here and below the lambdas capture nothing, so they convert to the plain function
        // pointers SQLite expects. Each passes Real(f) on, because the real method works on its
        // own structure and not on the wrapper.
        methods_.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
        methods_.xRead = [](sqlite3_file* f, void* to, int size, sqlite3_int64 at) {
            return Real(f)->pMethods->xRead(Real(f), to, size, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* from, int size, sqlite3_int64 at) {
            return Real(f)->pMethods->xWrite(Real(f), from, size, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return Real(f)->pMethods->xTruncate(Real(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) {
            // Chooses the counter by the calling thread and adds to it before the sync runs, so a
            // sync that fails is counted as well.
            ++(std::this_thread::get_id() == installer_ ? here_ : elsewhere_);
            return Real(f)->pMethods->xSync(Real(f), flags);
        };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int level) {
            return Real(f)->pMethods->xLock(Real(f), level);
        };
        methods_.xUnlock = [](sqlite3_file* f, int level) {
            return Real(f)->pMethods->xUnlock(Real(f), level);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* held) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), held);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) {
            return Real(f)->pMethods->xSectorSize(Real(f));
        };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend,
                              void volatile** memory) {
            return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, memory);
        };
        methods_.xShmLock = [](sqlite3_file* f, int offset, int count, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, count, flags);
        };
        methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        methods_.xShmUnmap = [](sqlite3_file* f, int remove) {
            return Real(f)->pMethods->xShmUnmap(Real(f), remove);
        };
        methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int size, void** memory) {
            return Real(f)->pMethods->xFetch(Real(f), at, size, memory);
        };
        methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* memory) {
            return Real(f)->pMethods->xUnfetch(Real(f), at, memory);
        };
        // The constructing thread is the one Here() reports on, so the object has to be created on
        // the thread that plays the frames.
        installer_ = std::this_thread::get_id();
        // The counters are static and would otherwise still hold the counts of an earlier
        // instance.
        Reset();
        // Comes last, when the tables are complete. The 1 makes it the default VFS, so connections
        // opened from now on go through it without the store knowing; those already open do not
        // change.
        sqlite3_vfs_register(&counting_, 1);
    }
    // A store opened through the counter should be closed first; the test declares the counter
    // before the store, so that destruction runs in this order.
    ~SyncCounter() { sqlite3_vfs_unregister(&counting_); }
    // All state is static and shared, so a second instance would count into the same numbers and
    // register the same VFS.
    SyncCounter(const SyncCounter&) = delete;
    SyncCounter& operator=(const SyncCounter&) = delete;

    void Reset() {
        here_ = 0;
        elsewhere_ = 0;
    }
    int Here() const { return here_; }
    int Elsewhere() const { return elsewhere_; }

private:
    // The base has to come first: SQLite hands over a pointer to sqlite3_file, and Real() reads
    // that same address as a CountedFile.
    struct CountedFile {
        sqlite3_file base;
    };
    // The real file begins directly behind the wrapper, in the same allocation, so one CountedFile
    // further on is its address.
    static sqlite3_file* Real(sqlite3_file* file) {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<CountedFile*>(file) + 1);
    }
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        const int result = real_->xOpen(real_, name, Real(file), flags, outFlags);
        // SQLite calls xClose after a failed open too if pMethods is set. The wrapper therefore
        // has methods exactly when the real file has them, so that xClose is not forwarded to a
        // file without any.
        file->pMethods = Real(file)->pMethods != nullptr ? &methods_ : nullptr;
        return result;
    }

    // Static, because SQLite calls plain functions that receive a file but no SyncCounter.
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs counting_{};
    static inline sqlite3_io_methods methods_{};
    static inline std::thread::id installer_;
    // Atomic, since the store's own thread may sync while the test's thread is reading or
    // resetting the counts.
    static inline std::atomic<int> here_{0};
    static inline std::atomic<int> elsewhere_{0};
};

// The frame never waits for the disk: between frames a thread of the store folds the
// journal into the file and starts it over, so the journal stays short while the frame's
// own commits never sync. Closing leaves the one file with the last frame in it.
TEST_F(SqliteStoreTest, FramesNeverWaitForTheDiskWhileTheJournalStaysShort) {
    // Installed before the save is opened; a store opened earlier would use the system's VFS and
    // nothing would be counted.
    SyncCounter syncs;
    std::unique_ptr<SqliteStore> store = OpenSave();
    ASSERT_NE(store, nullptr);
    syncs.Reset();  // opening folds in what a crash may have left
    const std::string journal = Path() + "-wal";
    const auto value = [](int frame) { return std::string(30000, 'a' + frame % 26); };
    std::uintmax_t largest = 0;
    const int frames = 100;  // about 900 pages: several times what starts a checkpoint
    for (int frame = 1; frame <= frames; ++frame) {
        store->SetInt("frame", frame);
        store->SetString("Long", value(frame));
        store->EndFrame();
        largest = std::max(largest, fs::file_size(journal));
        // The rest of a frame, while the game draws and waits for the screen.
        store->WaitForFolding();
    }
    // Read before the store closes, so the claim covers the frames alone; closing may sync on this
    // thread.
    EXPECT_EQ(syncs.Here(), 0);
    // Shows that folding did take place; without it, zero syncs here could also mean that nothing
    // ever synced.
    EXPECT_GT(syncs.Elsewhere(), 0);
    EXPECT_LT(largest, 2u << 20);
    store.reset();
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"save.sqlite"});
    store = OpenSave();
    EXPECT_EQ(store->GetInt("frame"), frames);
    EXPECT_EQ(store->GetString("Long"), value(frames));
}

TEST_F(SqliteStoreTest, FramesThatChangeNothingWriteNothing) {
    const struct {
        const char* name;
        std::function<void(PreferenceStore&)> frame;
    } cases[] = {
        {"no writes", [](PreferenceStore&) {}},
        {"the same values again",
         [](PreferenceStore& store) {
             store.SetInt("Money", 5);
             store.SetFloat("XP", -0.0f);
             store.SetString("Grocery 1", "popo");
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        std::unique_ptr<SqliteStore> store = OpenSave();
        // Both cases use the same save, so in the second even these first writes repeat what the
        // file already holds.
        store->SetInt("Money", 5);
        store->SetFloat("XP", -0.0f);
        store->SetString("Grocery 1", "popo");
        store->EndFrame();
        // Taken after the commit, as the size that 20 further frames must leave as it is. The
        // -0.0f has to count as unchanged when it is set again.
        const std::uintmax_t journal = fs::file_size(Path() + "-wal");
        for (int frame = 0; frame < 20; ++frame) {
            each.frame(*store);
            store->EndFrame();
        }
        EXPECT_EQ(fs::file_size(Path() + "-wal"), journal);
    }
}

// Reads one frame number from the pipe; false once the writer is gone.
bool ReadFrame(int fd, int& frame) {
    char* into = reinterpret_cast<char*>(&frame);
    std::size_t got = 0;
    // A pipe may hand over fewer bytes than asked for, so the loop collects them until the int is
    // complete.
    while (got < sizeof frame) {
        const ssize_t count = read(fd, into + got, sizeof frame - got);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // 0 means that all write ends are closed, and a negative count is an error other than an
        // interruption. frame may be partly overwritten by then, so callers use it only after
        // true.
        if (count <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(count);
    }
    return true;
}

// Plays frames until killed. Each frame writes keys that agree with one another and, once
// EndFrame() has returned, reports its number through the pipe. Now and then it flushes,
// so some kills land in a checkpoint.
[[noreturn]] void PlayFramesUntilKilled(const std::string& path, int reportFd) {
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path);
    if (store == nullptr) {
        // _exit skips the exit handlers and buffered output the child inherited from the test
        // process, which would otherwise run or appear twice. The codes 3 and 4 tell the two
        // failures apart in the parent's message.
        _exit(3);
    }
    // Goes on from the saved frame, so numbers keep rising from round to round: a save at 120
    // resumes with 121.
    for (int frame = store->GetInt("frame") + 1;; ++frame) {
        store->SetInt("frame", frame);
        // Money, XP and Label are all derived from the frame number, so a save that mixes two
        // frames gives itself away.
        store->SetInt("Money", frame * 10);
        store->SetFloat("XP", static_cast<float>(frame) * 0.5f);
        store->SetString("Label", "frame " + std::to_string(frame));
        store->EndFrame();
        if (frame % 50 == 0) {
            store->Flush();
        }
        // Sent only after EndFrame() has returned, so a number in the pipe stands for a finished
        // commit. The reverse does not hold: a kill between the two leaves a saved frame that was
        // never reported.
        if (write(reportFd, &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) {
            _exit(4);
        }
    }
}

TEST_F(SqliteStoreTest, AKilledGameKeepsEveryFrameItFinishedAndNoHalfFrame) {
    // A fixed seed repeats the same kill counts in every run; where exactly the signal lands still
    // varies.
    std::mt19937 random(20240611);
    int saved = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // No store is open in the parent at this point, as an SQLite connection must not be
        // carried across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ends[0]);
            PlayFramesUntilKilled(Path(), ends[1]);
        }
        // The parent must give up its own copy of the write end, or ReadFrame() would wait forever
        // after the child's death instead of seeing the end of the pipe.
        close(ends[1]);

        // If the child dies before reporting anything, the progress of the earlier rounds is still
        // the least that has to be there.
        int finished = saved;
        int frame = 0;
        const int framesBeforeKill = std::uniform_int_distribution<int>(1, 400)(random);
        for (int seen = 0; seen < framesBeforeKill && ReadFrame(ends[0], frame); ++seen) {
            finished = frame;
        }
        kill(child, SIGKILL);
        // Frames finished between the last read and the kill are still in the pipe. They count as
        // finished too, so it is read to the end.
        while (ReadFrame(ends[0], frame)) {
            finished = frame;
        }
        close(ends[0]);
        int status = 0;
        // Waits until the child is really gone; until then it may still hold the save, and the
        // opening below would be refused.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that left through _exit(3) or _exit(4) was not killed in mid-play, so the round
        // would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself, status " << status;

        std::string report;
        std::unique_ptr<SqliteStore> store = OpenSave(&report);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(report, "");
        saved = store->GetInt("frame");
        // Every reported frame is there; the one it died in may be, if its commit was done.
        EXPECT_GE(saved, finished);
        // One frame at most can be committed but not reported, since the child reports each before
        // it starts the next: with 120 as the last report the save holds 120 or 121.
        EXPECT_LE(saved, finished + 1);
        // These three values have to belong to the frame number just read, whichever of the two it
        // is.
        EXPECT_EQ(store->GetInt("Money"), saved * 10);
        EXPECT_EQ(store->GetFloat("XP"), static_cast<float>(saved) * 0.5f);
        EXPECT_EQ(store->GetString("Label"), "frame " + std::to_string(saved));
        // The save has to be released before QueryText() opens the same file on its own.
        store.reset();
        EXPECT_EQ(QueryText(Path(), "PRAGMA integrity_check"), "ok");
    }
    // Each of the 10 rounds waits for at least one reported frame, so the number grows by 1 or
    // more per round.
    EXPECT_GE(saved, 10);
}

// Puts XDG_DATA_HOME and HOME back after each test, because the environment belongs to the whole
// process and later tests would otherwise see the changed values.
class DefaultSavePathTest : public testing::Test {
protected:
    void SetUp() override {
        Remember("XDG_DATA_HOME", savedData_);
        Remember("HOME", savedHome_);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", savedData_);
        Restore("HOME", savedHome_);
    }

    // Null removes the variable, while "" sets it to an empty value; the cases need both, as a
    // program can tell them apart.
    static void Set(const char* name, const char* value) {
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }

private:
    static void Remember(const char* name, std::unique_ptr<std::string>& into) {
        // The value is copied because the pointer from getenv may no longer be good once the
        // variable is changed. A null pointer in into records that the variable was not set, so
        // Restore() removes it again.
        const char* value = std::getenv(name);
        into = value != nullptr ? std::make_unique<std::string>(value) : nullptr;
    }
    static void Restore(const char* name, const std::unique_ptr<std::string>& from) {
        Set(name, from != nullptr ? from->c_str() : nullptr);
    }

    std::unique_ptr<std::string> savedData_;
    std::unique_ptr<std::string> savedHome_;
};

TEST_F(DefaultSavePathTest, FollowsXdgDataHomeAndFallsBackToTheHomeFolder) {
    // data and home are the values of the two variables, with null for unset. The second row
    // checks that a trailing slash is not doubled; an empty or relative XDG_DATA_HOME has to count
    // as unset, so the last three rows all lead to the home folder.
    const struct {
        const char* data;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/pat", "/data/pumpwick/save.sqlite"},
        {"/data/", "/home/pat", "/data/pumpwick/save.sqlite"},
        {nullptr, "/home/pat", "/home/pat/.local/share/pumpwick/save.sqlite"},
        {"", "/home/pat", "/home/pat/.local/share/pumpwick/save.sqlite"},
        {"relative/data", "/home/pat", "/home/pat/.local/share/pumpwick/save.sqlite"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (each.data ? each.data : "(unset)"));
        Set("XDG_DATA_HOME", each.data);
        Set("HOME", each.home);
        EXPECT_EQ(DefaultSavePath(), each.expected);
    }
}

}  // namespace
}  // namespace engine
