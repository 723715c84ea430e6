#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

// Folds the save's journal into the file on a thread of its own, through a connection of its
// own, so a frame's commit never waits for the copy or for the disk. A checkpoint copies
// only what was committed when it began, and the journal starts over only once everything in
// it is in the file: so the thread begins right after a commit, and when no commit came
// while it copied, it starts the journal over itself with a write that changes nothing (that
// write waits for the disk once, in the gap between two frames, under the write lock).
class Checkpointer {
public:
    // Opens a connection to the save the frame's connection has open and sets it up with
    // setupSql; null when it cannot. restartSql is a write that leaves the save as it is.
    static std::unique_ptr<Checkpointer> Start(sqlite3* frameDb, int framesBeforeCheckpoint,
                                               const std::string& setupSql, std::string restartSql);
    // Waits for the checkpoint under way, then closes the connection.
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Held around every write transaction of the frame's connection.
    std::mutex& WriteLock() { return writeLock_; }
    // Held while this thread checkpoints. SQLite never waits for another connection's
    // checkpoint, so the frame's connection takes this before it runs one itself.
    std::mutex& CheckpointLock() { return checkpointLock_; }
    // Called under the write lock after each commit, with the frames the journal holds.
    void Committed(int walFrames);
    // Returns once no pass is under way or due: what the rest of a frame gives it in play.
    void WaitIdle();

private:
    Checkpointer(sqlite3* db, int framesBeforeCheckpoint, std::string restartSql);
    void Run();

    sqlite3* db_;
    const int framesBeforeCheckpoint_;
    const std::string restartSql_;
    std::mutex writeLock_;
    std::mutex checkpointLock_;  // never held while the write lock is taken

    std::mutex mutex_;  // guards what follows
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::uint64_t commits_ = 0;
    std::uint64_t handled_ = 0;  // the commits the last pass began after
    bool busy_ = false;
    int walFrames_ = 0;
    bool stopping_ = false;

    std::thread thread_;  // last: it starts once everything it uses is there
};

}  // namespace engine
