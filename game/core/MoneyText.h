#pragma once

#include <cstdint>
#include <string>

// Money as every label shows it: whole numbers below 10,000, then three significant
// figures with a suffix ("12.3K", "2.01M", "1.50B"), so a counter stays short at any
// balance. Rounds to the nearest shown figure; a sign goes in front.
std::string FormatMoney(int64_t money);
