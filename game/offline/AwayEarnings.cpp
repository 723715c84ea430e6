#include "game/offline/AwayEarnings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace AwayEarnings {

namespace {
// A period such as 0.1 s is stored as a float a hair above its value (by at most one part
// in 2^24); without this slack the last whole period of an exact span would be lost.
constexpr double kPeriodSlack = 1e-7;
}  // namespace

int64_t CountedSeconds(int64_t lastFrameSeconds, int64_t nowSeconds, const AwayRule& rule) {
    if (nowSeconds <= lastFrameSeconds) {
        return 0;
    }
    // A clock set very far forward must not overflow the difference.
    const int64_t away = lastFrameSeconds < 0 && nowSeconds > INT64_MAX + lastFrameSeconds
                             ? INT64_MAX
                             : nowSeconds - lastFrameSeconds;
    if (away < rule.minSeconds) {
        return 0;
    }
    return std::min(away, rule.maxSeconds);
}

int PayoutsOver(const std::vector<MachinePayout>& machines, int64_t seconds) {
    if (seconds <= 0) {
        return 0;
    }
    double total = 0.0;
    for (const MachinePayout& machine : machines) {
        if (machine.timerStart <= 0.0f || machine.valueToDrop <= 0) {
            continue;
        }
        const double periods =
            std::floor(static_cast<double>(seconds) / machine.timerStart * (1.0 + kPeriodSlack));
        total += periods * machine.valueToDrop;
    }
    return static_cast<int>(std::min(total, static_cast<double>(INT_MAX)));
}

bool ParseSeconds(const std::string& text, int64_t* seconds) {
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *seconds);
    return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace AwayEarnings
