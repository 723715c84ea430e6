#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Ref.h"
#include "game/upgrades/UpgradeLadder.h"
#include "game/upgrades/UpgradePad.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The upgrade pad of one locker room: faster lockers and one more locker per level.
class UpgradeLockers : public UpgradePad {
public:
    int myNumber = 0;  // the room whose lockers this pad upgrades
    engine::Ref<engine::SceneObject> uiUpgrade;
    engine::Ref<engine::Text> capacityText;
    engine::Ref<engine::Text> speedText;

    engine::Ref<engine::Button> speedButton;
    engine::Ref<engine::SceneObject> speedUiBallsUpgradeParent;
    int qtdMaxOfSpeed = 0;
    int qtdSpeed = 0;
    int indexUpgradeBallSpeed = 0;
    engine::Hook lightFxOnGround;  // the speed row is complete

    engine::Ref<engine::Button> moreLockerButton;
    engine::Ref<engine::SceneObject> capacityUiBallsUpgradeParent;
    int qtdMaxOfLockers = 0;
    int qtdLockers = 0;
    int indexUpgradeBallLockers = 0;

    int capacityPrice = 0;
    int speedPrice = 0;
    int valueToIncreaseAfterBuy = 0;  // price step of both rows
    float timeToDecrease = 0.0f;      // taken off each locker's change time per level
    float timeToDestroy = 0.0f;       // from completion to the pad's destruction
    engine::Ref<engine::SceneObject> cameraZoomOut;
    // "OnDestroy" in scene data; named apart from the component step of that name.
    engine::Hook onDestroyHook;
    int indexLockerButton = 0;  // this pad's number in its counter keys

    // Row buttons and the panel's close button.
    void BuySpeed();
    void BuyCapacity();
    void Close();

    void Start() override;

protected:
    engine::SceneObject* Panel() const override;
    engine::SceneObject* ZoomOut() const override;

private:
    UpgradeLadder SpeedLadder();
    void SpeedUpLockers();
    void SpeedRowComplete();
    // The first hidden locker of this room, in the dispatcher's order, shown and saved.
    void ShowNextHiddenLocker();
    // The locker row's label, ball and button for one level; true when it completed the
    // row.
    bool ShowLockerRowLevel();
    void ReplayLockers();
    void SelfDestruct();
};
