#include "engine/prefs/Checkpointer.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

namespace {

// Long enough for a program that reads the save beside the game to finish.
constexpr int kBusyTimeoutMs = 2000;

}  // namespace

std::unique_ptr<Checkpointer> Checkpointer::Start(sqlite3* frameDb, int framesBeforeCheckpoint,
                                                  const std::string& setupSql,
                                                  std::string restartSql) {
    const char* path = sqlite3_db_filename(frameDb, "main");
    if (path == nullptr) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db, kBusyTimeoutMs) != SQLITE_OK ||
        // The frame's connection folds in what is left when the game closes.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, setupSql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<Checkpointer>(
        new Checkpointer(db, framesBeforeCheckpoint, std::move(restartSql)));
}

Checkpointer::Checkpointer(sqlite3* db, int framesBeforeCheckpoint, std::string restartSql)
    : db_(db),
      framesBeforeCheckpoint_(framesBeforeCheckpoint),
      restartSql_(std::move(restartSql)),
      thread_(&Checkpointer::Run, this) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close(db_);
}

void Checkpointer::Committed(int walFrames) {
    bool due = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++commits_;
        walFrames_ = walFrames;
        due = walFrames >= framesBeforeCheckpoint_;
    }
    if (due) {
        wake_.notify_one();
    }
}

void Checkpointer::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] {
        return stopping_ ||
               (!busy_ && (commits_ == handled_ || walFrames_ < framesBeforeCheckpoint_));
    });
}

void Checkpointer::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] {
            return stopping_ || (commits_ != handled_ && walFrames_ >= framesBeforeCheckpoint_);
        });
        if (stopping_) {
            idle_.notify_all();
            return;
        }
        const std::uint64_t commitsAtPass = commits_;
        busy_ = true;
        lock.unlock();
        int logged = 0;
        int copied = 0;
        // A failure is left to the frame's connection: once the journal grows past its own
        // limit it checkpoints by itself and tells the player what went wrong.
        bool whole = false;
        {
            std::lock_guard<std::mutex> checkpointing(checkpointLock_);
            whole = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged,
                                              &copied) == SQLITE_OK &&
                    logged == copied;
        }
        if (whole) {
            std::lock_guard<std::mutex> writing(writeLock_);
            bool quiet = false;
            {
                std::lock_guard<std::mutex> counting(mutex_);
                quiet = commits_ == commitsAtPass;
            }
            // Everything is in the file, so this write goes to the journal's beginning.
            if (quiet) {
                sqlite3_exec(db_, restartSql_.c_str(), nullptr, nullptr, nullptr);
            }
        }
        lock.lock();
        // Commits that came while it copied are not waited for again: the next pass begins
        // with the next commit, so it has all of the gap before the frame after.
        handled_ = commits_;
        busy_ = false;
        idle_.notify_all();
    }
}

}  // namespace engine
