#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Checkpointer;
class SaveLock;

// Whether opening keeps what the save holds, or empties it for a fresh game.
enum class OpenMode { Keep, Fresh };

// Where the save lives unless the player names another file:
// $XDG_DATA_HOME/pumpwick/save.sqlite, or ~/.local/share/pumpwick/save.sqlite.
std::string DefaultSavePath();

// The save file. Every key is loaded when it opens and read from memory afterwards; the
// writes of one frame are committed together by EndFrame(), so a crash or kill loses at
// most the frame it struck in and never damages the file. One game holds a save at a time.
class SqliteStore final : public PreferenceStore {
public:
    // Opens the save at path, making its folders and the file when missing. A file that is
    // not a sound Pumpwick save is kept aside as <path>.damaged-<UTC time> and a fresh save
    // begins. Anything worth telling the player is logged as one sentence and also left in
    // *report (empty when all went well). Returns null when no save can be kept at path:
    // the place cannot be written, it is a device, another running game holds the file, or
    // a newer Pumpwick made it (the file is then left untouched). Fresh empties the save,
    // but only once its lock is held, so a save in use by another game is never emptied.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* report = nullptr,
                                             OpenMode mode = OpenMode::Keep);

    // Flushes.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key,
                          const std::string& defaultValue = "") const override;
    bool HasKey(const std::string& key) const override;
    std::vector<SavedEntry> SavedEntries() const override;

    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    void EndFrame() override;
    bool Flush() override;
    // Returns once the journal folding a thread of the store may have under way is done (at
    // once where there is none): for callers that stand in for the rest of a frame.
    void WaitForFolding();

private:
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        Value value;
        bool dirty = false;
        mutable bool mismatchReported = false;
    };
    using Entries = std::unordered_map<std::string, Entry>;

    SqliteStore(std::string path, sqlite3* db, std::unique_ptr<SaveLock> lock);
    bool Prepare();
    // Held while the frame's connection writes or checkpoints, when another thread checkpoints.
    std::unique_lock<std::mutex> LockWrites();

    const Value* Find(const std::string& key, std::size_t wantedType) const;
    void Set(const std::string& key, Value value);
    bool CommitOrRecover();
    bool Commit();
    bool TryCheckpoint(int mode);
    void Checkpoint(int mode);

    std::string path_;
    std::unique_ptr<SaveLock> lock_;  // null where the connection holds the file alone
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* write_ = nullptr;

    Entries entries_;
    // Entries changed since the last commit; map nodes never move, so pointers stay valid.
    std::vector<Entries::value_type*> dirty_;
    int walFrames_ = 0;
    // The journal's length at which this connection checkpoints by itself: while another
    // thread folds the journal in, only when commits leave that thread no gap.
    int framesBeforeCheckpoint_;
    int checkpointAtFrames_;
    std::string failure_;                         // what SQLite said of the last failed commit
    bool writeFailing_ = false;                   // told to the player once, until a commit works
    bool recoveryCheckpointTried_ = false;        // since the last commit that worked
    int framesUntilRetry_ = 0;                    // while writing fails
    std::unique_ptr<Checkpointer> checkpointer_;  // null where there are no threads
};

}  // namespace engine
