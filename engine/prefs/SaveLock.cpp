#include "engine/prefs/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

bool SameFile(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

SaveLock::Result SaveLock::Take(const std::string& savePath, std::unique_ptr<SaveLock>* lock,
                                std::string* reason) {
    const std::string path = savePath + "-lock";
    for (;;) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            *reason = std::strerror(errno);
            return Result::Failed;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int failure = errno;
            close(fd);
            if (failure == EWOULDBLOCK) {
                return Result::InUse;
            }
            *reason = std::strerror(failure);
            return Result::Failed;
        }
        // The game that held it last removes the file before letting go; a lock taken on
        // the removed file guards nothing, so the file now at the path is locked instead.
        if (SameFile(fd, path)) {
            lock->reset(new SaveLock(path, fd));
            return Result::Held;
        }
        close(fd);
    }
}

SaveLock::~SaveLock() {
    unlink(path_.c_str());
    close(fd_);
}

}  // namespace engine
