/*
 * Runs SortByKey over generated contacts and checks the result against std::sort ordering a copy
 * of the same input. The suite's cases set how many contacts there are and how large their ids
 * grow, from an empty list up to ids at the 32-bit limit. Keys are compared position by position,
 * and so is the pointer that travels with them.
 */
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/detail/ContactSort.h"

namespace engine::detail {
namespace {

struct SortCase {
    const char* name;
    size_t contacts;
    uint32_t largestId;
};

void PrintTo(const SortCase& c, std::ostream* os) {
    *os << c.name;
}

class ContactSort : public testing::TestWithParam<SortCase> {};

// Pairs of random ids, each contact carrying its own key in `first` so that a contact
// torn from its key would show.
TEST_P(ContactSort, OrdersByKeyAsAComparisonSortWould) {
    const SortCase& c = GetParam();
    // The fixed seed yields the same contacts on each run, so a failing index can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> id(1, c.largestId);
    std::vector<Contact> contacts;
    for (size_t i = 0; i < c.contacts; ++i) {
        const uint32_t a = id(random);
        const uint32_t b = id(random);
        // The smaller id fills the high 32 bits, so a pair gives one key in either order: ids 7
        // and 3 both ways make 0x0000000300000007.
        const uint64_t key = (uint64_t{std::min(a, b)} << 32) | std::max(a, b);
        contacts.push_back({key, reinterpret_cast<Collider*>(key), nullptr});
    }
    std::vector<Contact> expected = contacts;
    // std::sort may reorder equal keys, which is harmless here because `first` is derived from the
    // key and ties look alike.
    std::sort(expected.begin(), expected.end(),
              [](const Contact& x, const Contact& y) { return x.key < y.key; });
    std::vector<Contact> scratch;
    SortByKey(contacts, scratch);
    ASSERT_EQ(contacts.size(), expected.size());
    for (size_t i = 0; i < contacts.size(); ++i) {
        ASSERT_EQ(contacts[i].key, expected[i].key) << "at " << i;
        ASSERT_EQ(contacts[i].first, reinterpret_cast<Collider*>(contacts[i].key)) << "at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, ContactSort,
                         testing::Values(SortCase{"None", 0, 10}, SortCase{"AFew", 20, 50},
                                         SortCase{"ManyWithSmallIds", 4000, 600},
                                         SortCase{"IdsPastOneDigit", 4000, 5000},
                                         SortCase{"IdsAfterHoursOfBills", 3000, 3000000},
                                         SortCase{"IdsAtTheTopOfTheRange", 1500, 0xFFFFFFFFu}),
                         [](const testing::TestParamInfo<SortCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace engine::detail
