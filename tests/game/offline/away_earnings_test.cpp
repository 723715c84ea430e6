/*
 * Checks the pure arithmetic of away pay: PayoutsOver turns machines and seconds into money, and
 * CountedSeconds turns two clock readings into the seconds that count, so no game world is needed.
 */
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/offline/AwayEarnings.h"

namespace {

using AwayEarnings::MachinePayout;

struct PayoutCase {
    const char* name;
    std::vector<MachinePayout> machines;
    int64_t seconds;
    int expected;
};

class Payouts : public ::testing::TestWithParam<PayoutCase> {};

TEST_P(Payouts, CountWholePeriodsOfEveryMachine) {
    EXPECT_EQ(AwayEarnings::PayoutsOver(GetParam().machines, GetParam().seconds),
              GetParam().expected);
}

// An hour holds 3600 / 5 = 720 periods, so two machines of 10 earn 14400. The float 0.1f is
// slightly more than 0.1, so flooring the plain quotient would give 35999 periods, not 36000.
INSTANTIATE_TEST_SUITE_P(
    AwayEarnings, Payouts,
    ::testing::Values(
        PayoutCase{"TwoMachinesAnHour", {{10, 5.0f}, {10, 5.0f}}, 3600, 14400},
        PayoutCase{"APartPeriodPaysNothing", {{10, 5.0f}}, 4, 0},
        PayoutCase{"APeriodStoredAboveItsValueStillFitsExactly", {{1, 0.1f}}, 3600, 36000},
        PayoutCase{
            "AMachineWithoutAPeriodPaysNothing", {{10, 0.0f}, {10, -1.0f}, {10, 5.0f}}, 60, 120},
        PayoutCase{"NegativePayoutsPayNothing", {{-10, 5.0f}}, 60, 0},
        PayoutCase{"NoTimeNoPay", {{10, 5.0f}}, 0, 0},
        PayoutCase{
            "TheSumStopsAtTheLargestInt", {{INT_MAX, 1.0f}, {INT_MAX, 1.0f}}, 7200, INT_MAX}),
    [](const ::testing::TestParamInfo<PayoutCase>& info) { return std::string(info.param.name); });

TEST(AwayEarnings, AClockSetAnywhereNeverOverflowsTheTimeAway) {
    const AwayEarnings::AwayRule rule;
    // The distance between these two readings does not fit in int64_t, so a plain subtraction
    // would overflow.
    EXPECT_EQ(AwayEarnings::CountedSeconds(INT64_MIN, INT64_MAX, rule), rule.maxSeconds);
    EXPECT_EQ(AwayEarnings::CountedSeconds(INT64_MAX, INT64_MIN, rule), 0);
}

}  // namespace
