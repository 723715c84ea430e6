#include "game/core/MoneyText.h"

namespace {

// Thousands, millions, billions, trillions, then the two steps an int64 still reaches.
constexpr const char* kSuffixes[] = {"K", "M", "B", "T", "Qa", "Qi"};
constexpr uint64_t kPlainBelow = 10000;

}  // namespace

std::string FormatMoney(int64_t money) {
    const bool negative = money < 0;
    // The magnitude as unsigned, so the most negative int64 has one too.
    const uint64_t magnitude =
        negative ? uint64_t{0} - static_cast<uint64_t>(money) : static_cast<uint64_t>(money);
    std::string sign = negative ? "-" : "";
    if (magnitude < kPlainBelow) {
        return sign + std::to_string(magnitude);
    }
    // The smallest power of ten that leaves three figures once rounded; its exponent
    // picks the suffix and how many of the figures follow the point.
    uint64_t unit = 10;
    int exponent = 1;
    uint64_t figures = 0;
    for (;; unit *= 10, ++exponent) {
        figures = magnitude / unit;
        if (magnitude % unit >= unit - magnitude % unit) {
            ++figures;
        }
        if (figures < 1000) {
            break;
        }
    }
    const int group = (exponent + 2) / 3;
    const int decimals = group * 3 - exponent;
    std::string digits = std::to_string(figures);
    if (decimals > 0) {
        digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    }
    return sign + digits + kSuffixes[group - 1];
}
