#pragma once

#include <string>

#include "engine/data/Prefab.h"
#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/stations/PaidSoFar.h"

namespace engine {
class Collider;
class Text;
}  // namespace engine

class GroceryTriggerAUX;
class PeopleBasics;

// A food or drink machine bought at its own buy pad. A client sent by the reception desk
// stays a few whole seconds and then joins the locker queue; the first arrival starts a
// steady income into the wallet that lasts until the scene ends.
class GroceryMachine : public engine::Component {
public:
    int myNumber = 0;
    bool inUse = false;
    bool goToQueue = false;
    engine::Ref<engine::SceneObject> waypointToChange;
    engine::Ref<PeopleBasics> people;
    engine::Ref<engine::SceneObject> unpurchasedGraphics;
    engine::Ref<engine::SceneObject> purchasedGraphics;
    engine::Ref<engine::SceneObject> letterToActive;
    bool startBought = false;
    float timeToClientFinish = 0.0f;
    float _time = 0.0f;
    int moneyRecived = 0;
    int moneyAjust = 0;
    bool isPurchased = false;
    int price = 0;
    engine::Ref<engine::Text> priceText;
    int currentPrice = 0;
    float startTime = 0.0f;
    float timeToThrow = 0.0f;
    float timerStartbuy = 0.0f;
    float timerThrow = 0.0f;
    engine::Hook OnBuy;
    engine::PrefabRef moneyPrefab;
    float timerStart = 0.0f;
    float currentTime = 0.0f;
    int valueToDrop = 0;
    bool goFirstTime = false;
    engine::Hook CannotBuyOn;
    engine::Hook CannotBuyOut;
    engine::Hook OnGiveMoney;
    int levelOfPlayerNeeded = 0;
    engine::Ref<engine::SceneObject> desactiveUntilLevel;
    bool reachedLevelTobuy = false;
    int indexGrocery = 0;

    int MyNumber() const { return myNumber; }
    int ValueToDrop() const { return valueToDrop; }
    void ValueToDrop(int value) { valueToDrop = value; }

    // The client's visit: whole seconds at the machine, then the locker queue.
    engine::Routine WaitToStart();
    // Sets the bought state without writing the saved key.
    void BecomePurchasedPref();
    // Told by the auxiliary trigger when the avatar leaves it.
    void AuxTriggerLostPlayer();
    // The presence marker that keeps the machine bought across restarts.
    std::string SavedKey() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void StartStep();
    void BecomePurchased();
    void BuyEquipament();
    void StartDropMoney();
    void ShowBillPaid();
    void GiveMoney();
    void LevelGate();
    void SetVolume(bool on);
    GroceryTriggerAUX* ActiveAuxTrigger() const;

    PaidSoFar paidSoFar_;
    // Something left the volume in this physics step while the auxiliary trigger still
    // reported the avatar: if the trigger loses it later in the same step, the charge delay
    // restarts as if the trigger had spoken first.
    bool leftWhileAuxHeldPlayer_ = false;
};
