#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

std::string TestFolder() {
    // ctest runs the tests side by side, so each gets a folder named after itself.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            c = '-';
        }
    }
    const std::filesystem::path folder =
        std::filesystem::path(PUMPWICK_TEST_BINARY_DIR) / "reliability" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}
