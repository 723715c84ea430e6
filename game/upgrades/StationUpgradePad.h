#pragma once

#include <string>

#include "engine/feel/Hook.h"
#include "engine/scene/Ref.h"
#include "game/upgrades/UpgradeLadder.h"
#include "game/upgrades/UpgradePad.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

struct StationRow;

// The upgrade pad of one room's stations (its lockers, its reception desks): a speed row
// that takes time off every station of the room, and a capacity row that shows one more
// hidden station per level. The pad removes itself once both rows read "已满级"; each
// room's pad says which stations it reaches, and what else must be complete.
class StationUpgradePad : public UpgradePad {
public:
    int myNumber = 0;  // the room whose stations this pad upgrades
    engine::Ref<engine::SceneObject> uiUpgrade;

    engine::Ref<engine::Button> speedButton;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::SceneObject> speedUiBallsUpgradeParent;
    int qtdMaxOfSpeed = 0;
    int qtdSpeed = 0;
    int indexUpgradeBallSpeed = 0;
    engine::Hook lightFxOnGround;  // the speed row is complete

    engine::Ref<engine::Text> capacityText;
    engine::Ref<engine::SceneObject> capacityUiBallsUpgradeParent;

    int capacityPrice = 0;
    int speedPrice = 0;
    int valueToIncreaseAfterBuy = 0;  // price step of the speed and capacity rows
    float timeToDecrease = 0.0f;      // taken off each station's time per speed level
    engine::Ref<engine::SceneObject> cameraZoomOut;
    // "OnDestroy" in scene data; named apart from the component step of that name.
    engine::Hook onDestroyHook;

    // Row buttons and the panel's close button.
    void BuySpeed();
    void BuyCapacity();
    void Close();

    // Prices shown, then the saved levels of both rows replayed.
    void Start() override;

protected:
    engine::SceneObject* Panel() const override;
    engine::SceneObject* ZoomOut() const override;

    // The room's own counter key of the speed row.
    virtual std::string SpeedCounterKey() const = 0;
    // One speed level on every station of the room, hidden ones included, so a station
    // shown later already works at the new speed.
    virtual void SpeedUpStations() = 0;
    virtual StationRow CapacityRow() = 0;
    // Shows, saves and counts the room's first hidden station, in the dispatcher's order;
    // the station's own start then keeps it shown as bought and puts it to work.
    virtual void ShowNextStation() = 0;
    // Removes the pad when every row it waits for is complete.
    virtual void SelfDestruct() = 0;

    // The capacity row over the room's own count, maximum, ball index and button.
    StationRow MakeCapacityRow(int& shownCount, const int& maximum, int& ballIndex,
                               const engine::Ref<engine::Button>& button, std::string counterKey);
    bool SpeedAndCapacityComplete() const;
    // Zoom back in, run the pad's OnDestroy hook and go after delay seconds.
    void Retire(float delay);

private:
    UpgradeLadder SpeedLadder();
    void SpeedRowComplete();
};

// The scene-file fields and operations both room pads have, for their registration.
template <class Builder>
void DescribeStationUpgradePad(Builder& c) {
    c.field("myNumber", &StationUpgradePad::myNumber)
        .field("_timeToOpen", &StationUpgradePad::_timeToOpen)
        .field("_havePlayer", &StationUpgradePad::_havePlayer)
        .field("uiUpgrade", &StationUpgradePad::uiUpgrade)
        .field("timeToOpenSlider", &StationUpgradePad::timeToOpenSlider)
        .field("speedButton", &StationUpgradePad::speedButton)
        .field("speedText", &StationUpgradePad::speedText)
        .field("speedUiBallsUpgradeParent", &StationUpgradePad::speedUiBallsUpgradeParent)
        .field("qtdMaxOfSpeed", &StationUpgradePad::qtdMaxOfSpeed)
        .field("qtdSpeed", &StationUpgradePad::qtdSpeed)
        .field("indexUpgradeBallSpeed", &StationUpgradePad::indexUpgradeBallSpeed)
        .field("lightFxOnGround", &StationUpgradePad::lightFxOnGround)
        .field("capacityText", &StationUpgradePad::capacityText)
        .field("capacityUiBallsUpgradeParent", &StationUpgradePad::capacityUiBallsUpgradeParent)
        .field("capacityPrice", &StationUpgradePad::capacityPrice)
        .field("speedPrice", &StationUpgradePad::speedPrice)
        .field("valueToIncreaseAfterBuy", &StationUpgradePad::valueToIncreaseAfterBuy)
        .field("timeToDecrease", &StationUpgradePad::timeToDecrease)
        .field("cameraZoomOut", &StationUpgradePad::cameraZoomOut)
        .field("PlayerStepOn", &StationUpgradePad::PlayerStepOn)
        .field("PlayerStepOut", &StationUpgradePad::PlayerStepOut)
        .field("CannotBuyOn", &StationUpgradePad::CannotBuyOn)
        .field("CannotBuyOut", &StationUpgradePad::CannotBuyOut)
        .field("OnDestroy", &StationUpgradePad::onDestroyHook)
        .op("BuySpeed", &StationUpgradePad::BuySpeed)
        .op("BuyCapacity", &StationUpgradePad::BuyCapacity)
        .op("Close", &StationUpgradePad::Close);
}
