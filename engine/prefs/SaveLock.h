#pragma once

#include <memory>
#include <string>

namespace engine {

// Keeps a second running game off a save while the save's own connections share it. The
// lock is a file beside the save, <save>-lock, held with flock(): the system lets it go
// when the game ends in any way, and closing it never touches SQLite's own locks on the save.
class SaveLock {
public:
    enum class Result { Held, InUse, Failed };

    // Held with the lock in *lock; InUse when another game holds it; Failed with the
    // system's reason in *reason.
    static Result Take(const std::string& savePath, std::unique_ptr<SaveLock>* lock,
                       std::string* reason);

    // Removes the lock file and lets the lock go.
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    SaveLock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

    std::string path_;
    int fd_;
};

}  // namespace engine
