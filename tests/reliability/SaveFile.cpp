/*
 * Looks at and alters save files straight through SQLite's C API, with no help from the game's
 * store. Each call opens a connection of its own and closes it before it ends, so calls share
 * nothing but the file on disk. The two readers go through Database, which throws when the file
 * cannot be opened; trouble met after that comes back as text or as false. Opening a save can fold
 * its journal in, so a caller who needs the original untouched calls CopySave first and reads the
 * copy.
 */
#include "SaveFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// The type column's numbers, as the store writes them.
constexpr int kStoredInt = 1;
constexpr int kStoredFloat = 2;
constexpr int kStoredString = 3;

class Database {
public:
    // Opens without SQLITE_OPEN_CREATE, so a missing file throws instead of turning into a new,
    // empty database.
    explicit Database(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed. The destructor does not run when a constructor throws, so the handle is
            // closed here, after its message is copied.
            const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
    }
    ~Database() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// The text is fetched before its byte count, because fetching may convert the value and change the
// count. A NULL column reads as empty text.
std::string Text(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    return text != nullptr
               ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(row, column))
               : "";
}

}  // namespace

void CopySave(const std::string& from, const std::string& to) {
    for (const char* part : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        // A journal left by an earlier copy goes even when the source has none, or SQLite would
        // pair it with the wrong file. A failed removal is passed over here, but copy_file throws
        // if its target still exists.
        fs::remove(to + part, ignored);
        if (fs::exists(from + part)) {
            fs::copy_file(from + part, to + part);
        }
    }
}

std::string IntegrityCheck(const std::string& path) {
    Database db(path);
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db.get());
    }
    std::string found;
    int result = SQLITE_OK;
    while ((result = sqlite3_step(check)) == SQLITE_ROW) {
        found += (found.empty() ? "" : "\n") + Text(check, 0);
    }
    if (result != SQLITE_DONE) {
        // A step that fails midway adds SQLite's message after the problems already found, so the
        // answer cannot read "ok".
        found += (found.empty() ? "" : "\n") + std::string(sqlite3_errmsg(db.get()));
    }
    sqlite3_finalize(check);
    return found;
}

bool ReadSavedRows(const std::string& path, SavedRows* rows, std::string* error) {
    Database db(path);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT key, type, value FROM prefs", -1, &select, nullptr) !=
        SQLITE_OK) {
        *error = sqlite3_errmsg(db.get());
        return false;
    }
    // Cleared only once the query is prepared: an earlier failure leaves the caller's rows alone,
    // a later one leaves those read so far.
    rows->clear();
    int result = SQLITE_OK;
    while ((result = sqlite3_step(select)) == SQLITE_ROW) {
        const std::string key = Text(select, 0);
        const int type = sqlite3_column_int(select, 1);
        // The storage class is asked for before the value is read, since it is undefined after a
        // conversion.
        const int storage = sqlite3_column_type(select, 2);
        // The type column and SQLite's own storage class must agree. Type 2 holding the text
        // 'plenty' matches no branch and is reported as type 2 stored as SQLite type 3. A float
        // stored as NULL reads as NaN, because SQLite keeps NaN as NULL; NaN never equals itself,
        // so rows holding one do not compare equal.
        if (type == kStoredInt && storage == SQLITE_INTEGER) {
            (*rows)[key] = static_cast<int>(sqlite3_column_int64(select, 2));
        } else if (type == kStoredFloat && storage == SQLITE_FLOAT) {
            (*rows)[key] = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (type == kStoredFloat && storage == SQLITE_NULL) {
            (*rows)[key] = std::numeric_limits<float>::quiet_NaN();
        } else if (type == kStoredString && storage == SQLITE_TEXT) {
            (*rows)[key] = Text(select, 2);
        } else {
            *error = "the row \"" + key + "\" holds a value of type " + std::to_string(type) +
                     " stored as SQLite type " + std::to_string(storage);
            sqlite3_finalize(select);
            return false;
        }
    }
    if (result != SQLITE_DONE) {
        *error = sqlite3_errmsg(db.get());
    }
    sqlite3_finalize(select);
    return result == SQLITE_DONE;
}

void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    const int result =
        opened == SQLITE_OK ? sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) : opened;
    // SQLite leaves no message when the open itself failed, so the result code is put into words
    // instead. The text is copied before the message is freed.
    const std::string why = message != nullptr ? message : sqlite3_errstr(result);
    sqlite3_free(message);
    sqlite3_close(db);
    if (result != SQLITE_OK) {
        throw std::runtime_error(path + ": " + why + " in " + sql);
    }
}

std::string Describe(const SavedValue& value) {
    if (const int* number = std::get_if<int>(&value)) {
        return std::to_string(*number);
    }
    if (const float* real = std::get_if<float>(&value)) {
        char text[32];
        // Nine significant digits tell any two different floats apart: 51.5 prints as 51.5f, 0.1
        // as 0.100000001f.
        std::snprintf(text, sizeof text, "%.9gf", static_cast<double>(*real));
        return text;
    }
    return "\"" + std::get<std::string>(value) + "\"";
}
