#pragma once

#include "game/upgrades/StationUpgradePad.h"

class Qmanager;

// The upgrade pad of one reception counter: faster desks, one more desk per level, and a
// longer reception queue with a longer floor graphic.
class UpgradeReception : public StationUpgradePad {
public:
    engine::Ref<engine::Button> moreReceptionsButton;
    int qtdMaxOfReceptions = 0;
    int qtdReceptions = 0;
    int indexUpgradeBallReceptions = 0;

    engine::Ref<engine::Button> moreQueueButton;
    int qtdMaxCapacityQueue = 0;
    int valueToIncreaseAfterBuyQueue = 0;
    int qtdCapacityQueue = 0;
    int indexUpgradeBallsCapacityQueue = 0;
    int queueCapacityPrice = 0;
    engine::Ref<engine::Text> queueCapacityPriceText;
    engine::Ref<engine::SceneObject> queueCapacityUiBallsUpgradeParent;
    engine::Ref<engine::SceneObject> queueParentToChange;  // one floor graphic per length
    int indexqueueChangeGraphicsParent = 0;
    int indexQueueCapacityParent = 0;  // the floor graphic now shown
    bool firstUpgrade = false;         // removal waits for the queue row too
    engine::Ref<Qmanager> qmanager;

    float timeToDetroy = 0.0f;     // from completion to the pad's destruction
    int indexReceptionButton = 0;  // this pad's number in its counter keys

    // The queue row's button.
    void BuyQueueCapacity();

    void Start() override;

protected:
    std::string SpeedCounterKey() const override;
    void SpeedUpStations() override;
    StationRow CapacityRow() override;
    void ShowNextStation() override;
    void SelfDestruct() override;

private:
    // One queue level's places, price, label, graphic and ball; true when it completed
    // the row.
    bool LengthenQueue();
    void SwitchQueueGraphic();
    void ReplayQueue();
};
