#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A directory of its own under the test temp dir, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }
    // The names of what it holds, sorted.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
