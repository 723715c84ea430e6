#pragma once

#include <string>

#include "engine/data/Prefab.h"
#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/stations/PaidSoFar.h"

namespace engine {
class BoxCollider;
class Collider;
class Slider;
class Text;
}  // namespace engine

// A buy pad: while the avatar stands on it, it takes the price from the wallet bill by
// bill, then shows its room and counts the purchase for the next start.
class BuyRooms : public engine::Component {
public:
    engine::Ref<engine::SceneObject> roomToUnlock;
    engine::Ref<engine::SceneObject> propsToGone;
    int price = 0;
    int currentPrice = 0;
    int moneyAjust = 0;
    engine::Ref<engine::Slider> priceSlider;
    engine::Ref<engine::Text> priceText;
    float startTime = 0.0f;
    float timeToThrow = 0.0f;
    float timerStart = 0.0f;
    float timerThrow = 0.0f;
    int levelOfPlayerNeeded = 0;
    bool reachedLevelTobuy = false;
    engine::Ref<engine::SceneObject> desactiveUntilLevel;
    engine::PrefabRef throwedPrefab;
    engine::Hook PlayerStepOn;
    engine::Hook PlayerStepOut;
    engine::Hook CannotBuyOn;
    engine::Hook CannotBuyOut;
    bool leftSide = false;
    bool isReception = false;
    bool isLocker = false;
    bool isGrocery = false;
    bool isGym = false;
    int index = 0;

    // Completes a purchase: counts it, shows the room, retires the pad.
    virtual void BecomePurchased();
    // Brings back a purchase the counters record, without paying or counting.
    void BecomePurchasedPref();
    // Advances the charge delay; pays once it has passed and the wallet covers the rest.
    void BuyEquipament();
    // Advances the bill timer and pays one bill when it runs out.
    void StartDropMoney();

    // Room pads restore before upgrade pads replay, which reach into the rooms.
    int StartPriority() const override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    // Keeps the part of the price paid so far for the next start, after every bill.
    virtual void KeepPaidSoFar(int paid);

private:
    void SetVolume(bool on);
    void ShowPrice();
    void ShowBillPaid();
    void RetirePad();
    bool MeetsCounter(int counter) const;
    std::string PurchaseIdentity() const;

    PaidSoFar paidSoFar_;
    bool retired_ = false;  // bought or restored: the volume stays off for good
};
