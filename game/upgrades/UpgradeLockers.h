#pragma once

#include "game/upgrades/StationUpgradePad.h"

// The upgrade pad of one locker room: faster lockers and one more locker per level.
class UpgradeLockers : public StationUpgradePad {
public:
    engine::Ref<engine::Button> moreLockerButton;
    int qtdMaxOfLockers = 0;
    int qtdLockers = 0;
    int indexUpgradeBallLockers = 0;
    float timeToDestroy = 0.0f;  // from completion to the pad's destruction
    int indexLockerButton = 0;   // this pad's number in its counter keys

protected:
    std::string SpeedCounterKey() const override;
    void SpeedUpStations() override;
    StationRow CapacityRow() override;
    void ShowNextStation() override;
    void SelfDestruct() override;
};
