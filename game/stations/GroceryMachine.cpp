/*
 * Runs a machine that is bought bill by bill and then hosts one client at a time. StartStep
 * restores the saved state, and the avatar pays while inside both the machine's volume and the
 * auxiliary trigger. When the expected client enters, OnTriggerEnter shuts the volume and starts
 * WaitToStart, which times the visit, runs StartStep again, reopens the volume and sends the
 * client on. The first such arrival also sets goFirstTime, after which Update pays income on its
 * own timer.
 */
#include "game/stations/GroceryMachine.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/data/Data.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/MoneyText.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"
#include "game/people/AllQueues.h"
#include "game/people/PeopleBasics.h"
#include "game/people/Qmanager.h"
#include "game/player/PlayerLevel.h"
#include "game/player/PlayerTag.h"
#include "game/stations/BillByBill.h"
#include "game/stations/GroceryTriggerAUX.h"

namespace {

// Used both for the room check and for sending the client, so the queue tested is the one joined.
constexpr int kLockerQueue = 3;
// Visits advance in steps of this size, so their length rounds up to a multiple of it.
constexpr float kVisitTick = 1.0f;
constexpr float kQueueRecheck = 2.0f;

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get()) {
        target->SetActive(shown);
    }
}

// A missing queue manager or queue counts as full, which keeps the client waiting at the machine.
bool LockerQueueHasRoom() {
    AllQueues* queues = AllQueues::Instance();
    const Qmanager* queue = queues != nullptr ? queues->GetQueue(kLockerQueue) : nullptr;
    return queue != nullptr && queue->currentSlots < queue->slots;
}

}  // namespace

void GroceryMachine::BecomePurchasedPref() {
    moneyAjust = 0;
    isPurchased = true;
    OnBuy.Invoke();
    Show(unpurchasedGraphics, false);
    Show(purchasedGraphics, true);
}

void GroceryMachine::Awake() {
    if (engine::SceneObject* pad = unpurchasedGraphics.get()) {
        // The label sits under the unpurchased graphics, so it goes away with them once the
        // machine is bought.
        priceText.reset(pad->GetComponentInChildren<engine::Text>(true));
    }
}

void GroceryMachine::Start() {
    StartStep();
}

// Runs at start and again after every visit, so a bought machine plays OnBuy each time.
void GroceryMachine::StartStep() {
    // Only the key's presence matters. For a machine bought in this session, the key is first
    // found here after the next visit, and the pad, merely hidden until then, is destroyed.
    if (prefs().HasKey(SavedKey())) {
        startBought = true;
        if (engine::SceneObject* pad = unpurchasedGraphics.get()) {
            world().Destroy(pad);
        }
    }
    if (startBought) {
        BecomePurchased();
    }
    currentPrice = price;
    if (engine::Text* label = priceText.get()) {
        label->SetText(FormatMoney(price));
    }

    // Resume a price that was partly paid before the last restart.
    paidSoFar_ = PaidSoFar(SavedKey());
    // A machine just restored above ignores any saved part. Otherwise, with price 50, a save of 20
    // leaves 30 owed, a save of 80 counts as 50 and leaves nothing, and a negative one counts as
    // 0.
    const int paid = isPurchased ? 0 : std::clamp(paidSoFar_.Load(prefs()), 0, price);
    if (paid > 0) {
        currentPrice = price - paid;
        moneyAjust = paid;
        if (engine::Text* label = priceText.get()) {
            label->SetText(FormatMoney(currentPrice));
        }
    }
}

void GroceryMachine::BecomePurchased() {
    // A machine set to start bought passes through here too, so it also gets its marker.
    prefs().SetString(SavedKey(), SavedKeys::kGroceryMarker);
    paidSoFar_.Clear(prefs());
    BecomePurchasedPref();
}

void GroceryMachine::Update() {
    // The first payment comes after the configured currentTime, later ones after timerStart. A
    // negative currentTime fails this test and is never counted down, so no income is paid.
    if (goFirstTime && currentTime >= 0.0f) {
        currentTime -= time().deltaTime;
        if (currentTime <= 0.0f) {
            GiveMoney();
        }
    }
    if (!reachedLevelTobuy) {
        LevelGate();
    }
}

void GroceryMachine::GiveMoney() {
    if (PlayerMoney* wallet = PlayerBehaviour::CurrentWallet()) {
        wallet->AddMoney(valueToDrop);
    }
    OnGiveMoney.Invoke();
    // timerStart is the income period here, not the charge delay as in BuyRooms; that delay is
    // timerStartbuy. Restarting from the full period drops any overshoot of the last frame.
    currentTime = timerStart;
}

// The gate changes only what the pad shows; the volume stays as it is.
void GroceryMachine::LevelGate() {
    PlayerBehaviour* hub = PlayerBehaviour::Instance();
    const PlayerLevel* level = hub != nullptr ? hub->playerLevel.get() : nullptr;
    if (level == nullptr) {
        return;
    }
    if (level->currentLevel < levelOfPlayerNeeded) {
        Show(desactiveUntilLevel, false);
        if (engine::Text* label = priceText.get()) {
            label->SetText("Lv " + std::to_string(levelOfPlayerNeeded) + " ");
        }
        return;
    }
    Show(desactiveUntilLevel, true);
    reachedLevelTobuy = true;
    if (engine::Text* label = priceText.get()) {
        // Shows what is still owed rather than the full price, so a resumed payment stays visible
        // after the level label.
        label->SetText(FormatMoney(currentPrice));
    }
    Show(letterToActive, true);
}

void GroceryMachine::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag(kPlayerTag)) {
        // A balance equal to the remaining price buys the machine, so only a shorter one
        // is told it cannot.
        PlayerMoney* wallet = PlayerBehaviour::CurrentWallet();
        if (wallet != nullptr && wallet->currentMoney < currentPrice && unpurchasedGraphics) {
            CannotBuyOn.Invoke();
        }
    }
    PeopleBasics* person = other.gameObject().GetComponent<PeopleBasics>();
    // Only the client already assigned to people starts a visit; anyone else crossing the volume
    // is ignored. The volume then stays off until WaitToStart switches it back on.
    if (person != nullptr && people.get() == person) {
        inUse = true;
        StartRoutine(WaitToStart());
        goFirstTime = true;
        SetVolume(false);
    }
}

void GroceryMachine::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) {
        return;
    }
    // Standing in the machine's volume is not enough: the charge delay advances only while the
    // auxiliary trigger also reports the avatar.
    const GroceryTriggerAUX* aux = ActiveAuxTrigger();
    if (aux != nullptr && aux->HasPlayer()) {
        BuyEquipament();
    }
}

void GroceryMachine::OnTriggerExit(engine::Collider& other) {
    // This part runs for whatever left, client or avatar. If the auxiliary trigger still holds the
    // avatar, the reset is left to AuxTriggerLostPlayer, which may follow in the same physics
    // step.
    const GroceryTriggerAUX* aux = gameObject().GetComponentInChildren<GroceryTriggerAUX>(true);
    if (aux != nullptr) {
        if (aux->HasPlayer()) {
            leftWhileAuxHeldPlayer_ = true;
        } else {
            timerStartbuy = 0.0f;
        }
    }
    PeopleBasics* person = other.gameObject().GetComponent<PeopleBasics>();
    if (person != nullptr && people.get() == person) {
        inUse = false;
    }
}

// Leaves of one physics step arrive in no fixed order between the two volumes: when the
// avatar walks out of both at once, this one may come after the machine's own.
void GroceryMachine::AuxTriggerLostPlayer() {
    if (leftWhileAuxHeldPlayer_) {
        timerStartbuy = 0.0f;
        leftWhileAuxHeldPlayer_ = false;
    }
}

void GroceryMachine::FixedUpdate() {
    // Limits the flag to one step. Otherwise a client leaving while the avatar stays would mark
    // the machine, and the avatar stepping off the auxiliary trigger much later would restart the
    // delay.
    leftWhileAuxHeldPlayer_ = false;
}

void GroceryMachine::BuyEquipament() {
    if (ChargeDelayPassed(timerStartbuy, startTime, time().deltaTime, currentPrice)) {
        StartDropMoney();
    }
}

void GroceryMachine::StartDropMoney() {
    // moneyPrefab here is just the copy that flies to the machine; PayNextBill takes the value
    // from the wallet's prefab of the same name.
    RunBillTimer(*this, moneyPrefab, &GroceryMachine::ShowBillPaid,
                 &GroceryMachine::BecomePurchased);
}

// The machine has no slider: a paid bill only lowers the price on its label.
void GroceryMachine::ShowBillPaid() {
    paidSoFar_.Save(prefs(), price - currentPrice);
    if (engine::Text* label = priceText.get()) {
        label->SetText(FormatMoney(currentPrice));
    }
}

// Counted in real seconds; a full locker queue holds the client and asks again later.
engine::Routine GroceryMachine::WaitToStart() {
    for (;;) {
        // With timeToClientFinish 2.5 the loop waits three ticks, so the visit lasts 3 seconds.
        // _time is kept while the queue is full, so each later pass skips this loop and only
        // repeats the queue check.
        while (_time < timeToClientFinish) {
            co_await engine::WaitRealSeconds{kVisitTick};
            _time += kVisitTick;
        }
        if (LockerQueueHasRoom()) {
            PeopleBasics* client = people.get();
            if (client == nullptr) {
                co_return;
            }
            engine::LogInfo("goc -fui pra fila");
            goToQueue = true;
            _time = 0.0f;
            // Must come after the visit, as it replays the bought state and sets currentPrice back
            // to the full price.
            StartStep();
            inUse = false;
            SetVolume(true);
            client->GoToNextQueue(kLockerQueue);
            // The local pointer carries the client through the hand-over; clearing people leaves
            // the machine without an expected client until another is assigned.
            people.reset();
            co_return;
        }
        engine::LogInfo("goc -chamei fila denovo");
        co_await engine::WaitRealSeconds{kQueueRecheck};
    }
}

void GroceryMachine::SetVolume(bool on) {
    if (engine::BoxCollider* volume = GetComponent<engine::BoxCollider>()) {
        volume->SetEnabled(on);
    }
}

GroceryTriggerAUX* GroceryMachine::ActiveAuxTrigger() const {
    // Takes the first match under each direct child and skips it if inactive or disabled, so null
    // means the avatar cannot be charged now.
    for (const engine::Transform* child : transform().children()) {
        if (GroceryTriggerAUX* aux =
                child->gameObject().GetComponentInChildren<GroceryTriggerAUX>();
            aux != nullptr && aux->isActiveAndEnabled()) {
            return aux;
        }
    }
    return nullptr;
}

// The same key names the purchase marker and the partial payment, so each machine needs its own
// indexGrocery; two sharing one would share both.
std::string GroceryMachine::SavedKey() const {
    return SavedKeys::IndexedKey(SavedKeys::kGroceryPrefix, indexGrocery);
}

// Among the timers, currentTime is registered and so sets the wait before the first income, while
// _time, timerStartbuy and timerThrow are left out and start at zero.
PUMPWICK_COMPONENT(GroceryMachine, [](auto& c) {
    c.field("myNumber", &GroceryMachine::myNumber)
        .field("waypointToChange", &GroceryMachine::waypointToChange)
        .field("unpurchasedGraphics", &GroceryMachine::unpurchasedGraphics)
        .field("purchasedGraphics", &GroceryMachine::purchasedGraphics)
        .field("letterToActive", &GroceryMachine::letterToActive)
        .field("startBought", &GroceryMachine::startBought)
        .field("timeToClientFinish", &GroceryMachine::timeToClientFinish)
        .field("moneyRecived", &GroceryMachine::moneyRecived)
        .field("price", &GroceryMachine::price)
        .field("startTime", &GroceryMachine::startTime)
        .field("timeToThrow", &GroceryMachine::timeToThrow, engine::FieldRule::Positive)
        .field("OnBuy", &GroceryMachine::OnBuy)
        .field("moneyPrefab", &GroceryMachine::moneyPrefab)
        .field("timerStart", &GroceryMachine::timerStart)
        .field("currentTime", &GroceryMachine::currentTime)
        .field("valueToDrop", &GroceryMachine::valueToDrop)
        .field("CannotBuyOn", &GroceryMachine::CannotBuyOn)
        .field("CannotBuyOut", &GroceryMachine::CannotBuyOut)
        .field("OnGiveMoney", &GroceryMachine::OnGiveMoney)
        .field("levelOfPlayerNeeded", &GroceryMachine::levelOfPlayerNeeded)
        .field("desactiveUntilLevel", &GroceryMachine::desactiveUntilLevel)
        .field("indexGrocery", &GroceryMachine::indexGrocery)
        .op("BecomePurchasedPref", &GroceryMachine::BecomePurchasedPref);
});
