/*
 * Runs a buy pad from restore to retirement. Start takes up a partly paid price and brings back a
 * purchase the counters record; Update then keeps the pad closed until the player's level is high
 * enough. While the avatar stays in the volume, each trigger message advances the charge delay and
 * then the bill timer, until BecomePurchased raises the counters. Both the bought and the restored
 * path end in RetirePad, whose retired_ flag stops Update from opening the volume again.
 */
#include "game/stations/BuyRooms.h"

#include <algorithm>
#include <array>

#include "engine/data/Data.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/boosts/MineSDKManager.h"
#include "game/core/MoneyText.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"
#include "game/core/StartOrder.h"
#include "game/player/PlayerLevel.h"
#include "game/player/PlayerTag.h"
#include "game/stations/BillByBill.h"
#include "game/stations/BuyRoomsFeels.h"

namespace {

// The purchase counters, in the order a pad restores and counts them.
enum Counter { kLeftSide, kRightSide, kIsLocker, kIsGrocery, kIsGym, kCounterCount };
// Indexed by Counter, so both lists must keep the same order. A new kind also needs a case in
// MeetsCounter, which otherwise answers false for it.
constexpr std::array<const char*, kCounterCount> kCounterKeys = {
    SavedKeys::kLeftSide, SavedKeys::kRightSide, SavedKeys::kIsLocker, SavedKeys::kIsGrocery,
    SavedKeys::kIsGym};

// A pad with no kind still needs its own name for the part of its price paid so far.
constexpr char kPlainRoom[] = "Room";
// The props outlast the OnBuy feedback's start by this delay before they are destroyed.
constexpr float kPropsGoneDelay = 0.7f;

}  // namespace

int BuyRooms::StartPriority() const {
    return StartOrder::kRoomPadStart;
}

void BuyRooms::OnEnable() {
    if (engine::Slider* slider = priceSlider.get()) {
        slider->maxValue = static_cast<float>(price);
    }
}

void BuyRooms::Start() {
    currentPrice = price;
    if (engine::Slider* slider = priceSlider.get()) {
        slider->maxValue = static_cast<float>(price);
    }

    // Resume a price that was partly paid before the last restart.
    paidSoFar_ = PaidSoFar(PurchaseIdentity());
    // A save larger than the price is cut to it, and zero or less is ignored. With price 100 and
    // 40 saved, 60 is still owed and moneyAjust is 40; both must be set, because the last bill is
    // worked out as price - moneyAjust.
    const int paid = std::min(paidSoFar_.Load(prefs()), price);
    if (paid > 0) {
        currentPrice = price - paid;
        moneyAjust = paid;
        if (engine::Slider* slider = priceSlider.get()) {
            slider->SetValue(static_cast<float>(paid));
        }
    }

    for (int counter = 0; counter < kCounterCount; ++counter) {
        const char* key = kCounterKeys[counter];
        // Counters hold how many pads of a kind were bought, not which: a value of 2 restores
        // index 1 and 2 and leaves 3 for sale. HasKey keeps a pad with index 0 from being restored
        // before its counter was ever written.
        if (MeetsCounter(counter) && prefs().HasKey(key) && prefs().GetInt(key) >= index) {
            BecomePurchasedPref();
        }
    }
}

void BuyRooms::Update() {
    if (reachedLevelTobuy) {
        return;
    }
    PlayerBehaviour* hub = PlayerBehaviour::Instance();
    PlayerLevel* level = hub != nullptr ? hub->playerLevel.get() : nullptr;
    if (level == nullptr) {
        return;
    }
    // Repeated each frame while the level is too low. Once it is reached, reachedLevelTobuy makes
    // Update return early, so the opening below happens a single time.
    if (level->currentLevel < levelOfPlayerNeeded) {
        if (engine::SceneObject* gated = desactiveUntilLevel.get()) {
            gated->SetActive(false);
        }
        if (engine::Text* label = priceText.get()) {
            label->SetText("Lv " + std::to_string(levelOfPlayerNeeded) + " ");
        }
        SetVolume(false);
        return;
    }
    if (engine::SceneObject* gated = desactiveUntilLevel.get()) {
        gated->SetActive(true);
    }
    reachedLevelTobuy = true;
    ShowPrice();
    // A pad restored at start must not open again to be bought and counted a second time.
    SetVolume(!retired_);
}

void BuyRooms::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) {
        return;
    }
    PlayerStepOn.Invoke();
    PlayerMoney* wallet = PlayerBehaviour::CurrentWallet();
    if (!reachedLevelTobuy || (wallet != nullptr && wallet->currentMoney < price)) {
        CannotBuyOn.Invoke();
    }
}

void BuyRooms::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) {
        return;
    }
    PlayerMoney* wallet = PlayerBehaviour::CurrentWallet();
    if (reachedLevelTobuy || (wallet != nullptr && wallet->currentMoney < price)) {
        BuyEquipament();
    }
}

void BuyRooms::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) {
        return;
    }
    // Only the charge delay starts over when the avatar leaves; the bills already paid still
    // count.
    timerStart = 0.0f;
    PlayerStepOut.Invoke();
}

void BuyRooms::BuyEquipament() {
    // Once passed, the delay stays passed until OnTriggerExit clears timerStart, so later calls go
    // straight to the bill timer as long as the wallet covers the rest.
    if (ChargeDelayPassed(timerStart, startTime, time().deltaTime, currentPrice)) {
        StartDropMoney();
    }
}

void BuyRooms::StartDropMoney() {
    // BecomePurchased is virtual, so the call through this member pointer runs a derived pad's
    // override. The thrown copy comes from throwedPrefab, while the amount paid comes from the
    // wallet's own bill prefab.
    RunBillTimer(*this, throwedPrefab, &BuyRooms::ShowBillPaid, &BuyRooms::BecomePurchased);
}

// A paid bill fills the slider and lowers the price, and what is paid so far is kept.
void BuyRooms::ShowBillPaid() {
    // Price 25 with bills of 10 keeps 10, 20 and then 25. The purchase completes only on the
    // following call; after a restart in between, nothing is owed and the first charge completes
    // it.
    KeepPaidSoFar(price - currentPrice);
    if (engine::Slider* slider = priceSlider.get()) {
        slider->SetValue(static_cast<float>(price - currentPrice));
    }
    ShowPrice();
}

void BuyRooms::KeepPaidSoFar(int paid) {
    paidSoFar_.Save(prefs(), paid);
}

void BuyRooms::BecomePurchased() {
    int counted = 0;
    for (int counter = 0; counter < kCounterCount; ++counter) {
        const char* key = kCounterKeys[counter];
        if (MeetsCounter(counter)) {
            prefs().SetInt(key, prefs().GetInt(key) + 1);
        }
        // Sums all the counters after the increment, so a pad without a kind, which raises none,
        // still sees the purchases made at other pads.
        counted += prefs().GetInt(key);
    }
    moneyAjust = 0;
    // The counters now record the purchase, so the partial sum must not be resumed at the next
    // start.
    paidSoFar_.Clear(prefs());
    if (engine::SceneObject* room = roomToUnlock.get()) {
        if (counted >= 1) {
            MineSDKManager::Instance()->ShowInters();
        }
        room->SetActive(true);
    }
    RetirePad();
}

void BuyRooms::BecomePurchasedPref() {
    moneyAjust = 0;
    if (engine::SceneObject* room = roomToUnlock.get()) {
        room->SetActive(true);
    }
    RetirePad();
}

// What a bought pad and a restored pad have in common.
void BuyRooms::RetirePad() {
    // Start may retire the pad before Update has passed the level gate; Update reads this flag
    // when it sets the volume.
    retired_ = true;
    if (BuyRoomsFeels* feels = GetComponent<BuyRoomsFeels>()) {
        feels->OnBuy.Invoke();
    }
    SetVolume(false);
    if (engine::SceneObject* props = propsToGone.get()) {
        world().Destroy(props, kPropsGoneDelay);
    }
}

void BuyRooms::ShowPrice() {
    if (engine::Text* label = priceText.get()) {
        label->SetText(FormatMoney(currentPrice));
    }
}

void BuyRooms::SetVolume(bool on) {
    if (engine::BoxCollider* volume = GetComponent<engine::BoxCollider>()) {
        volume->SetEnabled(on);
    }
}

// The pad's first counter and its index ("IsLocker 2"): unique as long as the restore
// rule can tell the pads apart.
std::string BuyRooms::PurchaseIdentity() const {
    // The first match in Counter order names the key, so reordering the enum can change where a
    // pad with several kinds looks for its partial payment.
    for (int counter = 0; counter < kCounterCount; ++counter) {
        if (MeetsCounter(counter)) {
            return SavedKeys::IndexedKey(kCounterKeys[counter], index);
        }
    }
    return SavedKeys::IndexedKey(kPlainRoom, index);
}

// Reception pads split into two counters by leftSide; the other kinds ignore that flag. The flags
// are independent, so one pad can meet several counters and raises each of them when bought.
bool BuyRooms::MeetsCounter(int counter) const {
    switch (counter) {
        case kLeftSide:
            return isReception && leftSide;
        case kRightSide:
            return isReception && !leftSide;
        case kIsLocker:
            return isLocker;
        case kIsGrocery:
            return isGrocery;
        case kIsGym:
            return isGym;
        default:
            return false;
    }
}

// The running values, such as currentPrice, moneyAjust and the two timers, are not registered.
// timeToThrow is marked Positive: at zero, DropNextBill would pay a bill on every frame that has a
// positive deltaTime.
PUMPWICK_COMPONENT(BuyRooms, [](auto& c) {
    c.field("roomToUnlock", &BuyRooms::roomToUnlock)
        .field("propsToGone", &BuyRooms::propsToGone)
        .field("price", &BuyRooms::price)
        .field("priceSlider", &BuyRooms::priceSlider)
        .field("priceText", &BuyRooms::priceText)
        .field("startTime", &BuyRooms::startTime)
        .field("timeToThrow", &BuyRooms::timeToThrow, engine::FieldRule::Positive)
        .field("levelOfPlayerNeeded", &BuyRooms::levelOfPlayerNeeded)
        .field("desactiveUntilLevel", &BuyRooms::desactiveUntilLevel)
        .field("throwedPrefab", &BuyRooms::throwedPrefab)
        .field("PlayerStepOn", &BuyRooms::PlayerStepOn)
        .field("PlayerStepOut", &BuyRooms::PlayerStepOut)
        .field("CannotBuyOn", &BuyRooms::CannotBuyOn)
        .field("CannotBuyOut", &BuyRooms::CannotBuyOut)
        .field("leftSide", &BuyRooms::leftSide)
        .field("isReception", &BuyRooms::isReception)
        .field("isLocker", &BuyRooms::isLocker)
        .field("isGrocery", &BuyRooms::isGrocery)
        .field("isGym", &BuyRooms::isGym)
        .field("index", &BuyRooms::index)
        .op("BecomePurchased", &BuyRooms::BecomePurchased)
        .op("BecomePurchasedPref", &BuyRooms::BecomePurchasedPref)
        .op("BuyEquipament", &BuyRooms::BuyEquipament)
        .op("StartDropMoney", &BuyRooms::StartDropMoney);
});
