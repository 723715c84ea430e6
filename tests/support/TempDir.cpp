/*
 * Makes a uniquely named directory for a test, lists its entries and deletes the tree on
 * destruction.
 */
#include "TempDir.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = testing::TempDir() + "pumpwick-test-XXXXXX";
    // Replaces the X's inside pattern itself, so path_ can only be taken afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    fs::remove_all(path_, error);
}

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, so sorting keeps comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
