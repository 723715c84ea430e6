/*
 * Pins the text of indexed preference keys, since a key spelled differently would no longer find
 * the value stored under it; prefix, one blank and the plain number are expected, with no padding
 * and the minus sign kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/SavedKeys.h"

namespace {

struct IndexedCase {
    std::string prefix;
    int index;
    std::string key;
};

TEST(SavedKeys, IndexedKeysArePrefixBlankAndPlainDecimal) {
    const IndexedCase cases[] = {
        {SavedKeys::kGymSpeedPrefix, 3, "GymSpeed 3"},
        {SavedKeys::kGroceryPrefix, 0, "Grocery 0"},
        {SavedKeys::kReceptionQueuePrefix, 12, "ReceptionQueue 12"},
        {SavedKeys::kLockerPrefix, -2, "Locker -2"},
        {"Bench", 7, "Bench 7"},  // gym equipment: its purchasedPref text and index
    };
    for (const IndexedCase& c : cases) {
        EXPECT_EQ(SavedKeys::IndexedKey(c.prefix, c.index), c.key);
    }
}

}  // namespace
