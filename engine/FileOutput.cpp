/*
 * Writes whole buffers to a file or to standard output, both through WriteAll, which returns 0 or
 * an errno value that the callers turn into a sentence.
 */
#include "engine/FileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

// write may take only part of the buffer, so the loop goes on from where it stopped and retries
// after a signal.
int WriteAll(int fd, const char* bytes, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t step = ::write(fd, bytes + written, size - written);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            // A write that takes nothing counts as a full disk; otherwise the loop could spin
            // forever.
            return step < 0 ? errno : ENOSPC;
        }
        written += static_cast<std::size_t>(step);
    }
    return 0;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot write " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    int failure = WriteAll(fd, bytes.data(), bytes.size());
    struct stat status {};
    // Must be asked before close, while fd is still valid.
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // Some file systems report a failed write only at close. An earlier failure is kept as the
    // cause.
    if (::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0) {
        return true;
    }
    // Only a file of this write's own is taken away: never a device named as the output.
    if (regular) {
        ::unlink(path.c_str());
    }
    *error = "cannot write " + path + " (" + std::strerror(failure) + ")";
    return false;
}

bool WriteToStandardOutput(const std::string& bytes, std::string* error) {
    const int failure = WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
    if (failure != 0) {
        *error = std::string("cannot write to standard output (") + std::strerror(failure) + ")";
        return false;
    }
    return true;
}

}  // namespace engine
