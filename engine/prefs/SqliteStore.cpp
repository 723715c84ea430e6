#include "engine/prefs/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <unistd.h>
#include <utility>

#include "engine/Log.h"
#include "engine/prefs/Checkpointer.h"
#include "engine/prefs/SaveLock.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Written into the file header so a Pumpwick save can be told from any other SQLite file.
constexpr int kPumpwickApplicationId = 0x50756D70;  // "Pump"
constexpr int kFormatVersion = 1;

// A checkpoint syncs the journal and the file to disk, and what it costs grows with the
// journal: after 4,096 pages it stalled its frame by 14 to 34 ms. So the journal is folded
// in after 256 pages (about a megabyte, a few seconds of busy play): short enough that a
// checkpoint costs a few milliseconds at worst, rare enough that under one frame in a
// hundred pays for one. Quiet moments (Flush: quit, focus lost) still fold in all of it.
// SQLite's automatic checkpoint is off so that this store chooses when.
constexpr int kWalFramesBeforeCheckpoint = 256;

#if defined(__EMSCRIPTEN__)
// The browser's build has one thread: the frame folds the journal in itself, and the save's
// exclusive lock keeps other games off.
constexpr bool kCheckpointOnAThread = false;
#else
// Elsewhere a thread folds it in while the frames go on.
constexpr bool kCheckpointOnAThread = true;
#endif
// A checkpoint copies only what was committed when it began, and the journal starts over
// only once all of it is in the file; frames that commit with no gap between them (a
// headless run) never leave the thread that moment. So the frame's connection still folds
// the journal in itself once it reaches this length, which stays under the length the
// journal is cut back to.
constexpr int kWalFramesBeforeFrameCheckpoint = 384;

// Once folded in, the journal starts over from its beginning; a frame that wrote a lot
// leaves it long, and this is the length it is cut back to when it starts over.
constexpr int kJournalSizeLimitBytes = 2 << 20;

// A commit that fails costs milliseconds (SQLite reads the file afresh after it), so while
// the disk stays full the game tries again about once a second of play, not every frame.
constexpr int kFramesBetweenRetries = 60;

// The type column of a row. These numbers are part of the file format; each is one more
// than the index of its alternative in the store's value variant.
constexpr int kStoredInt = 1;
constexpr int kStoredFloat = 2;
constexpr int kStoredString = 3;
constexpr std::size_t kIntIndex = kStoredInt - 1;
constexpr std::size_t kFloatIndex = kStoredFloat - 1;
constexpr std::size_t kStringIndex = kStoredString - 1;
const char* const kTypeNames[] = {"an integer", "a float", "a string"};

using Value = std::variant<int, float, std::string>;
using Rows = std::vector<std::pair<std::string, Value>>;

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// What opening found. A damaged file is kept aside and replaced; an unusable one is left
// alone, because a busy or unreadable file may still be a good save, and so is a save of a
// newer game, which that game can still read.
enum class Verdict { Sound, Damaged, Unusable };

struct Outcome {
    Verdict verdict = Verdict::Sound;
    // Completes "The save <path> ..." when damaged, "Cannot open the save <path>: ..." when
    // unusable.
    std::string reason;
    // Keys of a sound save whose stored values do not fit their type: they read as their
    // defaults, and the rest of the progress is kept.
    std::vector<std::string> misfits;
};

Outcome Damaged(std::string reason) {
    return {Verdict::Damaged, std::move(reason)};
}

Outcome FromError(sqlite3* db, int result) {
    // Only trouble reaching the file leaves it alone; anything SQLite says about what it
    // read (a corrupt page, an unsupported schema format, a malformed schema) is damage.
    switch (result & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {Verdict::Unusable, "another running Pumpwick is using it"};
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_AUTH:
            return {Verdict::Unusable, sqlite3_errmsg(db)};
        default:
            return Damaged(std::string("is damaged (") + sqlite3_errmsg(db) + ")");
    }
}

int Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

int PrepareStatement(sqlite3* db, const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    const int result = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    statement.reset(raw);
    return result;
}

// The first column of the first row of a query that always gives one.
int QueryInt(sqlite3* db, const char* sql, int& out) {
    Statement statement;
    int result = PrepareStatement(db, sql, statement);
    if (result == SQLITE_OK && (result = sqlite3_step(statement.get())) == SQLITE_ROW) {
        out = sqlite3_column_int(statement.get(), 0);
        return SQLITE_OK;
    }
    return result == SQLITE_DONE ? SQLITE_ERROR : result;
}

int QueryText(sqlite3* db, const char* sql, std::string& out) {
    Statement statement;
    int result = PrepareStatement(db, sql, statement);
    if (result == SQLITE_OK && (result = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.get(), 0);
        out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    return result == SQLITE_DONE ? SQLITE_ERROR : result;
}

std::string ColumnText(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    const int size = sqlite3_column_bytes(row, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), size) : "";
}

int CheckShape(sqlite3* db, bool& shaped) {
    struct Column {
        const char* name;
        int primaryKey;
    };
    const Column expected[] = {{"key", 1}, {"type", 0}, {"value", 0}};
    Statement statement;
    int result = PrepareStatement(
        db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", statement);
    if (result != SQLITE_OK) {
        return result;
    }
    std::size_t count = 0;
    shaped = true;
    while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
        shaped = shaped && count < std::size(expected) &&
                 ColumnText(statement.get(), 0) == expected[count].name &&
                 sqlite3_column_int(statement.get(), 1) == expected[count].primaryKey;
        ++count;
    }
    shaped = shaped && count == std::size(expected);
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

// Only values this store could have written are accepted; anything else means the file
// was not written by Pumpwick.
bool DecodeValue(sqlite3_stmt* row, Value& out) {
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
        return false;
    }
    const sqlite3_int64 type = sqlite3_column_int64(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    if (type == kStoredInt && storage == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(row, 2);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }
    if (type == kStoredFloat && storage == SQLITE_FLOAT) {
        // Every float this store writes fits a float again; a larger double did not come from it.
        const double value = sqlite3_column_double(row, 2);
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
            return false;
        }
        out = static_cast<float>(value);
        return true;
    }
    // SQLite keeps a NaN as NULL.
    if (type == kStoredFloat && storage == SQLITE_NULL) {
        out = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (type == kStoredString && storage == SQLITE_TEXT) {
        out = ColumnText(row, 2);
        return true;
    }
    return false;
}

Outcome ReadRows(sqlite3* db, Rows& rows) {
    std::vector<std::string> misfits;
    Statement statement;
    int result = PrepareStatement(db, "SELECT key, type, value FROM prefs", statement);
    if (result != SQLITE_OK) {
        return FromError(db, result);
    }
    while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(statement.get(), 0) != SQLITE_TEXT) {
            return Damaged("holds a row without a text key");
        }
        std::string key = ColumnText(statement.get(), 0);
        Value value;
        if (!DecodeValue(statement.get(), value)) {
            misfits.push_back(std::move(key));
            continue;
        }
        rows.emplace_back(std::move(key), std::move(value));
    }
    if (result != SQLITE_DONE) {
        return FromError(db, result);
    }
    Outcome outcome;
    outcome.misfits = std::move(misfits);
    return outcome;
}

Outcome CheckSave(sqlite3* db, int applicationId, int version) {
    if (applicationId != kPumpwickApplicationId) {
        return Damaged("is not a Pumpwick save");
    }
    if (version > kFormatVersion) {
        return {Verdict::Unusable,
                "it was made by a newer Pumpwick (save format " + std::to_string(version) +
                    ", this one reads up to " + std::to_string(kFormatVersion) +
                    "), so it is left as it is; play it with that newer Pumpwick"};
    }
    if (version < 1) {
        return Damaged("has no save format version");
    }
    std::string check;
    int result = QueryText(db, "PRAGMA quick_check", check);
    if (result != SQLITE_OK) {
        return FromError(db, result);
    }
    if (check != "ok") {
        // SQLite's finding may span lines; the player is told in one.
        std::replace(check.begin(), check.end(), '\n', ' ');
        return Damaged("fails its integrity check (" + check + ")");
    }
    bool shaped = false;
    if ((result = CheckShape(db, shaped)) != SQLITE_OK) {
        return FromError(db, result);
    }
    if (!shaped) {
        return Damaged("has no prefs table of the expected shape");
    }
    return {};
}

std::string CreateSchemaSql() {
    const std::string id = std::to_string(kPumpwickApplicationId);
    const std::string version = std::to_string(kFormatVersion);
    return "BEGIN;"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
           " WITHOUT ROWID;"
           "PRAGMA application_id=" +
           id + ";PRAGMA user_version=" + version + ";COMMIT;";
}

// The name SQLite is given for the save: a relative name such as ":memory:" or "file:x"
// would otherwise mean a database that lives only in memory, or a URI.
std::string PlainFileName(const std::string& path) {
    return fs::path(path).is_relative() ? "./" + path : path;
}

// How the game's connection writes: see LoadSave.
std::string WritingPragmas() {
    return "PRAGMA synchronous=NORMAL;"
           "PRAGMA wal_autocheckpoint=0;"
           "PRAGMA journal_size_limit=" +
           std::to_string(kJournalSizeLimitBytes);
}

// Opens the file at path, checks that it is a sound save and reads every row. An empty
// database (a new file, or one left by a crash before its first commit) becomes a fresh save.
Outcome LoadSave(const std::string& path, Database& db, Rows& rows) {
    sqlite3* raw = nullptr;
    int result = sqlite3_open_v2(PlainFileName(path).c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (result != SQLITE_OK) {
        return FromError(raw, result);
    }
    // Looking must not change the file: one that turns out not to be ours is kept aside as it
    // was, so closing does not checkpoint into it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Held while the game runs: a second game cannot write the same save behind this one's
    // back, and the WAL needs no shared-memory file (which browsers do not have).
    if ((result = Exec(raw, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) {
        return FromError(raw, result);
    }
    int applicationId = 0;
    int version = 0;
    int objects = 0;
    if ((result = QueryInt(raw, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
        (result = QueryInt(raw, "PRAGMA user_version", version)) != SQLITE_OK ||
        (result = QueryInt(raw, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) {
        return FromError(raw, result);
    }
    const bool empty = applicationId == 0 && version == 0 && objects == 0;
    std::vector<std::string> misfits;
    if (!empty) {
        Outcome checked = CheckSave(raw, applicationId, version);
        if (checked.verdict == Verdict::Sound) {
            checked = ReadRows(raw, rows);
        }
        if (checked.verdict != Verdict::Sound) {
            return checked;
        }
        misfits = std::move(checked.misfits);
    }
    // A commit under synchronous NORMAL is handed to the system without waiting for the
    // disk. What the system holds outlives a killed game, so a kill still loses at most the
    // frame it struck in; a power cut may lose the frames since the last checkpoint but
    // never the file's soundness. FULL would wait for the disk at every commit.
    if ((result = Exec(raw, "PRAGMA journal_mode=WAL;" + WritingPragmas())) != SQLITE_OK ||
        (empty && (result = Exec(raw, CreateSchemaSql())) != SQLITE_OK)) {
        return FromError(raw, result);
    }
    Outcome sound;
    sound.misfits = std::move(misfits);
    return sound;
}

// A write that leaves the save as it is. Made when the journal is all in the file, it puts
// the journal's header in place and starts the journal over from its beginning.
std::string StartJournalOverSql() {
    return "PRAGMA user_version=" + std::to_string(kFormatVersion);
}

// A connection for the game to write through, read from once so that its journal is set up.
int OpenForWriting(const std::string& path, const std::string& locking, Database& db) {
    db.reset();
    sqlite3* raw = nullptr;
    int result = sqlite3_open_v2(PlainFileName(path).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db.reset(raw);
    int version = 0;
    if (result == SQLITE_OK && (result = Exec(raw, locking + WritingPragmas())) == SQLITE_OK) {
        result = QueryInt(raw, "PRAGMA user_version", version);
    }
    return result;
}

// Replaces the connection that looked at the save, which holds the file alone, by one that
// shares it with the checkpointing thread through the WAL's shared-memory file. Where that
// file cannot be made, the game holds the save alone as before, and its frames fold the
// journal in themselves. The save lock keeps other games off in between.
int OpenShared(const std::string& path, Database& db, bool& shared) {
    shared = OpenForWriting(path, "", db) == SQLITE_OK;
    return shared ? SQLITE_OK : OpenForWriting(path, "PRAGMA locking_mode=EXCLUSIVE;", db);
}

// Drops the rows whose values do not fit, so the next start reads the save cleanly.
bool DropRows(sqlite3* db, const std::vector<std::string>& keys) {
    Statement drop;
    if (PrepareStatement(db, "DELETE FROM prefs WHERE key = ?1", drop) != SQLITE_OK) {
        return false;
    }
    for (const std::string& key : keys) {
        sqlite3_bind_text(drop.get(), 1, key.data(), static_cast<int>(key.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(drop.get()) != SQLITE_DONE) {
            return false;
        }
        sqlite3_reset(drop.get());
    }
    return true;
}

bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A device, a pipe or a socket is never a save: SQLite would write into it, and keeping it
// aside as damaged would move it away from where the system expects it.
bool IsSpecialFile(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

// SQLite keeps its journal beside the save as <name>-wal or <name>-journal; a name that
// leaves no room for that suffix opens, and then every write fails.
std::size_t LongestSaveName(const fs::path& folder) {
    const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t journalSuffix = std::strlen("-journal");
    return (longest > 0 ? static_cast<std::size_t>(longest) : 255) - journalSuffix;
}

// Empties a sound save the player asked to start over; its lock is held by now, so a save
// in use by another game is never touched.
int ClearRows(sqlite3* db) {
    return Exec(db, "DELETE FROM prefs");
}

// Moves the file and its journals to <path>.damaged-<UTC time>; a journal left behind would
// otherwise be replayed into the fresh save.
bool KeepAside(const std::string& path, std::string& kept, std::error_code& error,
               bool copyOnly = false) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".damaged-" + stamp;
    kept = base;
    for (int copy = 2; Exists(kept) || Exists(kept + "-wal"); ++copy) {
        kept = base + "-" + std::to_string(copy);
    }
    if (copyOnly) {
        // The save stays in use; the copy keeps what it held for whoever looks later.
        for (const char* part : {"", "-wal"}) {
            if (Exists(path + part) && !fs::copy_file(path + part, kept + part, error)) {
                return false;
            }
        }
        return true;
    }
    fs::rename(path, kept, error);
    if (error) {
        return false;
    }
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        if (!Exists(path + journal)) {
            continue;
        }
        fs::rename(path + journal, kept + journal, error);
        if (error && !fs::remove(path + journal, error)) {
            return false;
        }
    }
    return true;
}

int RecordWalFrames(void* frames, sqlite3*, const char*, int count) {
    *static_cast<int*>(frames) = count;
    return SQLITE_OK;
}

int Step(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    return result;
}

void BindRow(sqlite3_stmt* write, const std::string& key, const Value& value) {
    sqlite3_bind_text64(write, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(write, 2, static_cast<int>(value.index()) + 1);
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_int(write, 3, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
        sqlite3_bind_double(write, 3, *real);
    } else {
        const std::string& text = *std::get_if<std::string>(&value);
        sqlite3_bind_text64(write, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
}

// Bit for bit, so that writing -0 over 0 or one NaN over another still reaches the file.
bool SameValue(const Value& a, const Value& b) {
    const float* x = std::get_if<float>(&a);
    const float* y = std::get_if<float>(&b);
    if (x != nullptr && y != nullptr) {
        return std::memcmp(x, y, sizeof(float)) == 0;
    }
    return a == b;
}

}  // namespace

std::string DefaultSavePath() {
    // A relative XDG_DATA_HOME is to be ignored, like an unset one.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return (fs::path(data) / "pumpwick" / "save.sqlite").string();
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return (fs::path(home) / ".local" / "share" / "pumpwick" / "save.sqlite").string();
    }
    return (fs::path("pumpwick") / "save.sqlite").string();
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* report,
                                               OpenMode mode) {
    std::string sentence;
    const auto finish = [&](std::unique_ptr<SqliteStore> store) {
        if (!sentence.empty()) {
            LogError(sentence);
        }
        if (report != nullptr) {
            *report = sentence;
        }
        return store;
    };

    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::create_directories(folder, error) && error) {
        sentence = "Cannot open the save " + path + ": its folder cannot be made (" +
                   error.message() + ").";
        return finish(nullptr);
    }

    if (const std::size_t longest = LongestSaveName(folder);
        fs::path(path).filename().string().size() > longest) {
        sentence = "Cannot open the save " + path + ": its name is too long; the file system " +
                   "leaves room for " + std::to_string(longest) +
                   " characters beside the save's journal.";
        return finish(nullptr);
    }
    if (IsSpecialFile(path)) {
        sentence = "Cannot open the save " + path +
                   ": it is a device, a pipe or a socket, not a file; name a file to save in.";
        return finish(nullptr);
    }

    std::unique_ptr<SaveLock> lock;
    if (kCheckpointOnAThread) {
        std::string reason;
        const SaveLock::Result taken = SaveLock::Take(path, &lock, &reason);
        if (taken == SaveLock::Result::InUse) {
            sentence = "Cannot open the save " + path + ": another running Pumpwick is using it.";
            return finish(nullptr);
        }
        if (taken == SaveLock::Result::Failed) {
            sentence =
                "Cannot open the save " + path + ": its lock file cannot be made (" + reason + ").";
            return finish(nullptr);
        }
    }

    Database db;
    Rows rows;
    Outcome outcome = LoadSave(path, db, rows);
    if (outcome.verdict == Verdict::Damaged) {
        db.reset();
        rows.clear();
        std::string kept;
        if (!KeepAside(path, kept, error)) {
            sentence = "Cannot open the save " + path + ": it " + outcome.reason +
                       " and cannot be moved aside (" + error.message() + ").";
            return finish(nullptr);
        }
        sentence = "The save " + path + " " + outcome.reason + ", so it was kept as " + kept +
                   " and a fresh save begins.";
        outcome = LoadSave(path, db, rows);
    }
    if (outcome.verdict != Verdict::Sound) {
        sentence += (sentence.empty() ? "" : " ") + std::string("Cannot open the save ") + path +
                    ": " + outcome.reason + ".";
        return finish(nullptr);
    }
    if (mode == OpenMode::Fresh) {
        rows.clear();
        outcome.misfits.clear();
        if (const int result = ClearRows(db.get()); result != SQLITE_OK) {
            sentence += (sentence.empty() ? "" : " ") + std::string("Cannot open the save ") +
                        path + ": it cannot be emptied for a fresh game (" +
                        sqlite3_errmsg(db.get()) + ").";
            return finish(nullptr);
        }
    }
    if (!outcome.misfits.empty()) {
        std::string keys;
        for (const std::string& key : outcome.misfits) {
            keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
        }
        std::string kept;
        const bool copied = KeepAside(path, kept, error, true);
        sentence = "The save " + path + " holds values that do not fit their keys (" + keys +
                   "), so " + (copied ? "a copy was kept as " + kept + ", " : "") +
                   "those keys read as their defaults and the rest of the progress is kept.";
        if (!DropRows(db.get(), outcome.misfits)) {
            sentence += " They could not be removed from the save.";
        }
    }

    bool shared = false;
    if (kCheckpointOnAThread && OpenShared(path, db, shared) != SQLITE_OK) {
        sentence += (sentence.empty() ? "" : " ") + std::string("Cannot open the save ") + path +
                    ": " + sqlite3_errmsg(db.get()) + ".";
        return finish(nullptr);
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, db.release(), std::move(lock)));
    for (auto& [key, value] : rows) {
        store->entries_[std::move(key)].value = std::move(value);
    }
    if (!store->Prepare()) {
        sentence = "Cannot open the save " + path + ": " + sqlite3_errmsg(store->db_) + ".";
        return finish(nullptr);
    }
    // Nothing is playing yet, so a WAL left by a crash is folded in now.
    store->Checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
    if (shared) {
        // The first write into an empty journal waits for the disk; it is made now, before
        // the first frame.
        Exec(store->db_, StartJournalOverSql());
        // Without the thread the frames still fold the journal in, as the browser's do.
        store->checkpointer_ = Checkpointer::Start(store->db_, kWalFramesBeforeCheckpoint,
                                                   WritingPragmas(), StartJournalOverSql());
        if (store->checkpointer_ != nullptr) {
            store->framesBeforeCheckpoint_ = kWalFramesBeforeFrameCheckpoint;
            store->checkpointAtFrames_ = kWalFramesBeforeFrameCheckpoint;
        }
    }
    return finish(std::move(store));
}

SqliteStore::SqliteStore(std::string path, sqlite3* db, std::unique_ptr<SaveLock> lock)
    : path_(std::move(path)),
      lock_(std::move(lock)),
      db_(db),
      framesBeforeCheckpoint_(kWalFramesBeforeCheckpoint),
      checkpointAtFrames_(kWalFramesBeforeCheckpoint) {
    sqlite3_wal_hook(db_, RecordWalFrames, &walFrames_);
}

SqliteStore::~SqliteStore() {
    // The thread's connection closes first, so this one is the last and may remove the WAL.
    checkpointer_.reset();
    if (write_ != nullptr) {
        Flush();
    }
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, write_}) {
        sqlite3_finalize(statement);
    }
    // Everything is checkpointed by now, so closing may delete the WAL and leave one file.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_close(db_);
}

bool SqliteStore::Prepare() {
    const auto prepare = [this](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
               SQLITE_OK;
    };
    return prepare("BEGIN", &begin_) && prepare("COMMIT", &commit_) &&
           prepare("ROLLBACK", &rollback_) &&
           prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &write_);
}

int SqliteStore::GetInt(const std::string& key, int defaultValue) const {
    const Value* value = Find(key, kIntIndex);
    return value != nullptr ? *std::get_if<int>(value) : defaultValue;
}

float SqliteStore::GetFloat(const std::string& key, float defaultValue) const {
    const Value* value = Find(key, kFloatIndex);
    return value != nullptr ? *std::get_if<float>(value) : defaultValue;
}

std::string SqliteStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const Value* value = Find(key, kStringIndex);
    return value != nullptr ? *std::get_if<std::string>(value) : defaultValue;
}

bool SqliteStore::HasKey(const std::string& key) const {
    return entries_.count(key) != 0;
}

std::vector<SavedEntry> SqliteStore::SavedEntries() const {
    std::vector<SavedEntry> entries;
    entries.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) {
        entries.push_back({key, entry.value});
    }
    std::sort(entries.begin(), entries.end(),
              [](const SavedEntry& a, const SavedEntry& b) { return a.key < b.key; });
    return entries;
}

void SqliteStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void SqliteStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

std::unique_lock<std::mutex> SqliteStore::LockWrites() {
    return checkpointer_ != nullptr ? std::unique_lock<std::mutex>(checkpointer_->WriteLock())
                                    : std::unique_lock<std::mutex>();
}

void SqliteStore::EndFrame() {
    if (dirty_.empty() || (writeFailing_ && --framesUntilRetry_ > 0)) {
        return;
    }
    const std::unique_lock<std::mutex> writing = LockWrites();
    if (!CommitOrRecover()) {
        return;
    }
    if (walFrames_ >= checkpointAtFrames_) {
        Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
    }
    // Told after this connection's own checkpoint, so the thread does not begin another
    // just as the next commit starts the journal over.
    if (checkpointer_ != nullptr) {
        checkpointer_->Committed(walFrames_);
    }
}

void SqliteStore::WaitForFolding() {
    if (checkpointer_ != nullptr) {
        checkpointer_->WaitIdle();
    }
}

bool SqliteStore::Flush() {
    const std::unique_lock<std::mutex> writing = LockWrites();
    if (!dirty_.empty() && !CommitOrRecover()) {
        return false;
    }
    if (walFrames_ > 0) {
        Checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
    }
    return true;
}

// A key saved under another type reads as the default; the player hears of it once per key.
const SqliteStore::Value* SqliteStore::Find(const std::string& key, std::size_t wantedType) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return nullptr;
    }
    const Entry& entry = found->second;
    if (entry.value.index() == wantedType) {
        return &entry.value;
    }
    if (!entry.mismatchReported) {
        entry.mismatchReported = true;
        LogError("The save " + path_ + " holds \"" + key + "\" as " +
                 kTypeNames[entry.value.index()] + " but it was read as " + kTypeNames[wantedType] +
                 ", so the default is used.");
    }
    return nullptr;
}

void SqliteStore::Set(const std::string& key, Value value) {
    const auto [place, added] = entries_.try_emplace(key);
    Entry& entry = place->second;
    // Components rewrite markers they already hold; an unchanged value costs no commit.
    if (!added && SameValue(entry.value, value)) {
        return;
    }
    entry.value = std::move(value);
    if (!entry.dirty) {
        entry.dirty = true;
        dirty_.push_back(&*place);
    }
}

// A commit fails when the disk has no room for the journal to grow. Once everything in
// the journal is in the file, the journal starts over in the space it already has, so one
// checkpoint is tried and then the commit again. Whatever still fails stays pending and
// goes with the next frame's commit, so saving resumes by itself once there is room.
bool SqliteStore::CommitOrRecover() {
    if (Commit()) {
        return true;
    }
    if (!recoveryCheckpointTried_) {
        recoveryCheckpointTried_ = true;
        if (TryCheckpoint(SQLITE_CHECKPOINT_RESTART) && Commit()) {
            return true;
        }
    }
    framesUntilRetry_ = kFramesBetweenRetries;
    if (!writeFailing_) {
        writeFailing_ = true;
        LogError("Cannot write the save " + path_ + " (" + failure_ +
                 "): play goes on, what was saved before is kept, and the game keeps trying "
                 "to save the rest.");
    }
    return false;
}

// Every key changed since the last commit, in one transaction. On failure the keys stay
// dirty.
bool SqliteStore::Commit() {
    bool written = Step(begin_) == SQLITE_DONE;
    for (std::size_t i = 0; written && i < dirty_.size(); ++i) {
        BindRow(write_, dirty_[i]->first, dirty_[i]->second.value);
        written = Step(write_) == SQLITE_DONE;
    }
    written = written && Step(commit_) == SQLITE_DONE;
    if (!written) {
        failure_ = sqlite3_errmsg(db_);
        // SQLite may have rolled back already; then this ROLLBACK finds nothing to undo.
        Step(rollback_);
        return false;
    }
    for (Entries::value_type* entry : dirty_) {
        entry->second.dirty = false;
    }
    dirty_.clear();
    recoveryCheckpointTried_ = false;
    if (writeFailing_) {
        writeFailing_ = false;
        LogInfo("The save " + path_ + " is written again; no progress was lost.");
    }
    return true;
}

// The frame's connection waits for nothing but here: a checkpoint under way on the thread
// is let finish first.
bool SqliteStore::TryCheckpoint(int mode) {
    std::unique_lock<std::mutex> checkpointing;
    if (checkpointer_ != nullptr) {
        checkpointing = std::unique_lock<std::mutex>(checkpointer_->CheckpointLock());
    }
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    walFrames_ = 0;
    checkpointAtFrames_ = framesBeforeCheckpoint_;
    return true;
}

void SqliteStore::Checkpoint(int mode) {
    if (TryCheckpoint(mode)) {
        return;
    }
    // Not retried every frame: each try may stall as long as a checkpoint does.
    checkpointAtFrames_ = walFrames_ + framesBeforeCheckpoint_;
    LogError("Cannot tidy the save " + path_ + " (" + sqlite3_errmsg(db_) +
             "); it keeps its journal and tries again later.");
}

}  // namespace engine
