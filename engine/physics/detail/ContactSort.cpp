#include "engine/physics/detail/ContactSort.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace engine::detail {

namespace {
constexpr int kDigitBits = 11;
constexpr uint64_t kDigitMask = (uint64_t{1} << kDigitBits) - 1;
// Below this, the counting passes (each clears and sums two thousand counters, and keys
// with ids in the thousands take four of them) cost more than comparing: a gym's hundred
// or so pairs sort five times quicker by comparison.
constexpr size_t kFewContacts = 1024;
}  // namespace

void SortByKey(std::vector<Contact>& contacts, std::vector<Contact>& scratch) {
    if (contacts.size() < kFewContacts) {
        std::sort(contacts.begin(), contacts.end(),
                  [](const Contact& a, const Contact& b) { return a.key < b.key; });
        return;
    }
    uint64_t usedBits = 0;
    for (const Contact& contact : contacts) {
        usedBits |= contact.key;
    }
    scratch.resize(contacts.size());
    std::array<uint32_t, kDigitMask + 1> starts{};
    // Least significant digit first, each pass stable; a digit that is zero in every key
    // (the high bits of both ids) leaves the order as it is and is skipped.
    for (int shift = 0; shift < 64 && (usedBits >> shift) != 0; shift += kDigitBits) {
        if (((usedBits >> shift) & kDigitMask) == 0) {
            continue;
        }
        starts.fill(0);
        for (const Contact& contact : contacts) {
            ++starts[(contact.key >> shift) & kDigitMask];
        }
        uint32_t start = 0;
        for (uint32_t& slot : starts) {
            const uint32_t count = slot;
            slot = start;
            start += count;
        }
        for (const Contact& contact : contacts) {
            scratch[starts[(contact.key >> shift) & kDigitMask]++] = contact;
        }
        contacts.swap(scratch);
    }
}

}  // namespace engine::detail
