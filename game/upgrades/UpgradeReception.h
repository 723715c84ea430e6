#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Ref.h"
#include "game/upgrades/UpgradeLadder.h"
#include "game/upgrades/UpgradePad.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Qmanager;

// The upgrade pad of one reception counter: faster desks, one more desk per level, and a
// longer reception queue with a longer floor graphic.
class UpgradeReception : public UpgradePad {
public:
    int myNumber = 0;  // the counter whose desks this pad upgrades
    engine::Ref<engine::SceneObject> uiUpgrade;

    engine::Ref<engine::Button> speedButton;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::SceneObject> speedUiBallsUpgradeParent;
    int qtdMaxOfSpeed = 0;
    int qtdSpeed = 0;
    int indexUpgradeBallSpeed = 0;
    engine::Hook lightFxOnGround;  // the speed row is complete

    engine::Ref<engine::Button> moreReceptionsButton;
    engine::Ref<engine::Text> capacityText;
    engine::Ref<engine::SceneObject> capacityUiBallsUpgradeParent;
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

    int capacityPrice = 0;
    int speedPrice = 0;
    int valueToIncreaseAfterBuy = 0;  // price step of the speed and desk rows
    float timeToDecrease = 0.0f;      // taken off each desk's service time per level
    float timeToDetroy = 0.0f;        // from completion to the pad's destruction
    engine::Ref<engine::SceneObject> cameraZoomOut;
    // "OnDestroy" in scene data; named apart from the component step of that name.
    engine::Hook onDestroyHook;
    int indexReceptionButton = 0;  // this pad's number in its counter keys

    // Row buttons and the panel's close button.
    void BuySpeed();
    void BuyCapacity();
    void BuyQueueCapacity();
    void Close();

    void Start() override;

protected:
    engine::SceneObject* Panel() const override;
    engine::SceneObject* ZoomOut() const override;

private:
    UpgradeLadder SpeedLadder();
    void SpeedUpDesks();
    void SpeedRowComplete();
    // The first hidden desk of this counter, in the dispatcher's order, shown and saved.
    void ShowNextHiddenDesk();
    // The desk row's label, ball and button for one level; true when it completed the row.
    bool ShowDeskRowLevel();
    void ReplayDesks();
    // One queue level's places, price, label, graphic and ball; true when it completed
    // the row.
    bool LengthenQueue();
    void SwitchQueueGraphic();
    void ReplayQueue();
    void SelfDestruct();
};
