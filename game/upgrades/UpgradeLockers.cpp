/*
 * Supplies the locker side of a station upgrade pad: its counter keys, the speed effect, the
 * capacity row and the unlocking of a further locker. Both effects reach the lockers through
 * LockerManager with this pad's myNumber, and do nothing when there is no manager.
 */
#include "game/upgrades/UpgradeLockers.h"

#include "engine/data/Data.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/people/LockerManager.h"
#include "game/stations/Locker.h"
#include "game/upgrades/StationRow.h"

std::string UpgradeLockers::SpeedCounterKey() const {
    return SavedKeys::IndexedKey(SavedKeys::kLockerSpeedPrefix, indexLockerButton);
}

void UpgradeLockers::SpeedUpStations() {
    if (const LockerManager* dispatcher = LockerManager::Instance()) {
        // The cuts add up over the levels: a timeToFinish of 10 with a timeToDecrease of 2 is 4
        // after three levels.
        ForEachStationOf(dispatcher->lockers, myNumber,
                         [this](Locker& locker) { locker.timeToFinish -= timeToDecrease; });
    }
}

StationRow UpgradeLockers::CapacityRow() {
    return MakeCapacityRow(
        qtdLockers, qtdMaxOfLockers, indexUpgradeBallLockers, moreLockerButton,
        SavedKeys::IndexedKey(SavedKeys::kLockerCapacityPrefix, indexLockerButton));
}

void UpgradeLockers::ShowNextStation() {
    const LockerManager* dispatcher = LockerManager::Instance();
    Locker* locker =
        dispatcher != nullptr ? FirstHiddenStationOf(dispatcher->lockers, myNumber) : nullptr;
    // With no hidden locker left, neither the count nor the saved data changes.
    if (locker == nullptr) {
        return;
    }
    // The mark is saved under the locker's own index, not the pad's indexLockerButton, which
    // numbers only the counter keys.
    prefs().SetString(SavedKeys::IndexedKey(SavedKeys::kLockerPrefix, locker->indexLocker),
                      SavedKeys::kLockerMarker);
    qtdLockers += 1;
    locker->gameObject().SetActive(true);
    locker->startBought = true;
}

void UpgradeLockers::SelfDestruct() {
    if (SpeedAndCapacityComplete()) {
        Retire(timeToDestroy);
    }
}

PUMPWICK_COMPONENT(UpgradeLockers, [](auto& c) {
    DescribeStationUpgradePad(c);
    c.field("moreLockerButton", &UpgradeLockers::moreLockerButton)
        .field("qtdMaxOfLockers", &UpgradeLockers::qtdMaxOfLockers)
        .field("qtdLockers", &UpgradeLockers::qtdLockers)
        .field("indexUpgradeBallLockers", &UpgradeLockers::indexUpgradeBallLockers)
        .field("timeToDestroy", &UpgradeLockers::timeToDestroy)
        .field("indexLockerButton", &UpgradeLockers::indexLockerButton);
});
