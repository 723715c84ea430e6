#include "engine/FileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// errno of the first failure, 0 when every byte went out.
int WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            return step < 0 ? errno : ENOSPC;
        }
        written += static_cast<std::size_t>(step);
    }
    return 0;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot write " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    int failure = WriteAll(fd, bytes);
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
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
    const int failure = WriteAll(STDOUT_FILENO, bytes);
    if (failure != 0) {
        *error = std::string("cannot write to standard output (") + std::strerror(failure) + ")";
        return false;
    }
    return true;
}

}  // namespace engine
