/*
 * Checks FormatMoney against a table of amounts and the exact text each must give.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/core/MoneyText.h"

namespace {

struct MoneyCase {
    int64_t money;
    const char* shown;
};

class MoneyText : public testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyText, ShowsWholeNumbersBelowTenThousandThenThreeFiguresAndASuffix) {
    EXPECT_EQ(FormatMoney(GetParam().money), GetParam().shown);
}

// Rounding can carry: 99949 stays 99.9K, 99950 becomes 100K without a decimal, and 999999 moves up
// a suffix to 1.00M. The int64_t minimum has no positive counterpart, so plain negation would
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, MoneyText,
    testing::Values(MoneyCase{0, "0"}, MoneyCase{9999, "9999"}, MoneyCase{10000, "10.0K"},
                    MoneyCase{12345, "12.3K"}, MoneyCase{99949, "99.9K"}, MoneyCase{99950, "100K"},
                    MoneyCase{999999, "1.00M"}, MoneyCase{1000000, "1.00M"},
                    MoneyCase{2009195, "2.01M"}, MoneyCase{1000000000, "1.00B"},
                    MoneyCase{1500000000, "1.50B"}, MoneyCase{-12345, "-12.3K"},
                    MoneyCase{-5, "-5"}, MoneyCase{std::numeric_limits<int64_t>::max(), "9.22Qi"},
                    MoneyCase{std::numeric_limits<int64_t>::min(), "-9.22Qi"}));

}  // namespace
