#pragma once

#include <string>

#include "engine/data/Prefab.h"
#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/stations/PaidSoFar.h"

namespace engine {
class Collider;
class Slider;
class Text;
}  // namespace engine

class Client;
class PeopleBasics;

// A training station bought at its own buy pad. Once bought it takes one changed client
// at a time: the walking person is swapped for a training figure of the station's kind
// (its tag), which trains, lays bills at moneySpawnPoint and waits to be punched.
class GymEquipment : public engine::Component {
public:
    bool startPurchased = false;
    engine::Ref<engine::SceneObject> upgradeGraphics;
    engine::Ref<engine::SceneObject> purchasedGraphics;
    engine::Ref<engine::SceneObject> unpurchasedGraphics;
    engine::Ref<engine::Slider> unpurshasedSlider;
    engine::Ref<engine::SceneObject> weigthPrefab;
    engine::PrefabRef prefabClientRunning;
    engine::PrefabRef prefabClientJumping;
    engine::PrefabRef prefabClientWeight;
    engine::PrefabRef prefabClientPushUp;
    engine::Ref<PeopleBasics> people;
    engine::Ref<Client> claimedBy;
    int moneyRecived = 0;
    bool isPurchased = false;
    int price = 0;
    engine::Ref<engine::Text> priceText;
    int currentPrice = 0;
    engine::Ref<engine::SceneObject> moneySpawnPoint;
    int moneyAjust = 0;
    engine::Ref<engine::SceneObject> _moneyToGetnew;
    engine::Ref<engine::Text> _moneyToGetText;
    int valueMoneyDroped = 0;
    float startTime = 0.0f;
    float timeToThrow = 0.0f;
    float timerStart = 0.0f;
    float timerThrow = 0.0f;
    engine::PrefabRef moneyPrefab;
    bool inUse = false;
    engine::Ref<engine::SceneObject> waypointToUse;
    bool canSpawn = false;
    bool canUseCoroutine = true;
    engine::Hook PlayerStepOn;
    engine::Hook PlayerStepOut;
    engine::Hook CannotBuyOn;
    engine::Hook CannotBuyOut;
    bool room1 = false;
    bool room2 = false;
    bool room3 = false;
    bool room4 = false;
    bool room5 = false;
    bool room6 = false;
    bool room7 = false;
    bool room8 = false;
    std::string purchasedPref;
    int index = 0;

    // The training figure now working here.
    void GetClaimed(Client* claimmingClient);
    void GetUnclaimed();
    // Brings back the bought state without writing the saved key.
    void BecomePurchasedPref();
    // Completes the purchase and saves it.
    void BecomePurchased();
    // Advances the charge delay; pays once it has passed and the wallet covers the rest.
    void BuyEquipament();
    // Advances the bill timer and pays one bill when it runs out.
    void StartDropMoney();

    engine::SceneObject* UpgradeGraphics() const { return upgradeGraphics.get(); }
    void UpgradeGraphics(engine::SceneObject* value) { upgradeGraphics.reset(value); }
    engine::SceneObject* MoneySpawnPoint() const { return moneySpawnPoint.get(); }
    void MoneySpawnPoint(engine::SceneObject* value) { moneySpawnPoint.reset(value); }
    engine::SceneObject* MoneyToGetnew() const { return _moneyToGetnew.get(); }
    void MoneyToGetnew(engine::SceneObject* value) { _moneyToGetnew.reset(value); }
    int ValueMoneyDroped() const { return valueMoneyDroped; }
    void ValueMoneyDroped(int value) { valueMoneyDroped = value; }

    // Turns the station's own trigger volume on or off (off while a person trains).
    void SetVolume(bool on);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    std::string SavedKey() const;
    void ShowPrice();
    void ShowBillPaid();
    void ReplaceArrivedPerson();
    const engine::PrefabRef* FigureForTag() const;

    PaidSoFar paidSoFar_;
};
