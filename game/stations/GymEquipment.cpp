/*
 * Sells a training station bill by bill while the avatar stands in its trigger, then swaps walkers
 * who arrive for training figures. Trigger stays run the charge delay and then the bill timer,
 * whose callbacks save progress and complete the purchase. Start rebuilds the bought state or the
 * remaining price from the preference store. After purchase, people holds the expected walker: its
 * entry sets canSpawn, and Update makes the swap once canIFollow is false too.
 */
#include "game/stations/GymEquipment.h"

#include <algorithm>

#include "engine/data/Data.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/MoneyText.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"
#include "game/people/Client.h"
#include "game/people/PeopleBasics.h"
#include "game/player/PlayerTag.h"
#include "game/stations/BillByBill.h"
#include "game/stations/EquipamentFeels.h"

namespace {

// Skips an empty reference, so a station may leave any of its graphics unset.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get()) {
        target->SetActive(shown);
    }
}

}  // namespace

void GymEquipment::GetClaimed(Client* claimmingClient) {
    claimedBy.reset(claimmingClient);
}

void GymEquipment::GetUnclaimed() {
    claimedBy.reset();
}

// The price label is found under the unbought graphics instead of being set in the data. Without
// those graphics or a label, priceText stays empty and ShowPrice does nothing.
void GymEquipment::Awake() {
    if (engine::SceneObject* pad = unpurchasedGraphics.get()) {
        priceText.reset(pad->GetComponentInChildren<engine::Text>(true));
    }
}

// The slider runs up to the full price, so its value is the money paid so far, not a fraction.
void GymEquipment::OnEnable() {
    if (engine::Slider* slider = unpurshasedSlider.get()) {
        slider->maxValue = static_cast<float>(price);
    }
}

void GymEquipment::Start() {
    // Only the presence of the key counts as bought; its value is not read.
    if (prefs().HasKey(SavedKey())) {
        BecomePurchasedPref();
    }
    // currentPrice is what is still owed, while price stays the full cost. It must be set before
    // the saved part is taken off below.
    currentPrice = price;
    if (engine::Slider* slider = unpurshasedSlider.get()) {
        slider->maxValue = static_cast<float>(price);
    }

    // Resume a price that was partly paid before the last restart.
    paidSoFar_ = PaidSoFar(SavedKey());
    // A bought station owes nothing, so its saved part is not even loaded. Clamping keeps the rest
    // between 0 and price: with price 200, a saved 60 leaves 140 to pay, and a saved 250 counts as
    // 200 and leaves 0.
    const int paid = isPurchased ? 0 : std::clamp(paidSoFar_.Load(prefs()), 0, price);
    if (paid > 0) {
        currentPrice = price - paid;
        moneyAjust = paid;
        if (engine::Slider* slider = unpurshasedSlider.get()) {
            slider->SetValue(static_cast<float>(paid));
        }
    }
    ShowPrice();
}

void GymEquipment::Update() {
    PeopleBasics* person = people.get();
    // The null test comes first because people is empty until a walker is assigned and again after
    // each swap.
    if (person != nullptr && !person->canIFollow && isPurchased && canSpawn) {
        ReplaceArrivedPerson();
    }
}

void GymEquipment::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag(kPlayerTag)) {
        PlayerStepOn.Invoke();
        PlayerMoney* wallet = PlayerBehaviour::CurrentWallet();
        if (wallet != nullptr && wallet->currentMoney < price) {
            CannotBuyOn.Invoke();
        }
    }
    PeopleBasics* person = other.gameObject().GetComponent<PeopleBasics>();
    // Other people may cross the volume; only the walker assigned to this station counts, and only
    // once it is bought.
    if (person != nullptr && isPurchased && people.get() == person) {
        SetVolume(false);
        canSpawn = true;
    }
}

// Each stay step advances the purchase by that step's time, so paying goes on only while the
// avatar remains inside.
void GymEquipment::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject().CompareTag(kPlayerTag) && !isPurchased) {
        BuyEquipament();
    }
}

void GymEquipment::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag(kPlayerTag) && !isPurchased) {
        // Coming back starts the charge delay anew, but bills already paid stay paid.
        timerStart = 0.0f;
        PlayerStepOut.Invoke();
    }
    // Brings back the weight that ReplaceArrivedPerson hides on an "EquipWeight" station. Whoever
    // leaves with the "People" tag triggers it, not just the assigned walker.
    if (other.gameObject().CompareTag("People")) {
        Show(weigthPrefab, true);
    }
}

void GymEquipment::BuyEquipament() {
    if (ChargeDelayPassed(timerStart, startTime, time().deltaTime, currentPrice)) {
        StartDropMoney();
    }
}

void GymEquipment::StartDropMoney() {
    // The timing lives in RunBillTimer; the two member functions are the station's own steps for a
    // paid bill and for a finished purchase.
    RunBillTimer(*this, moneyPrefab, &GymEquipment::ShowBillPaid, &GymEquipment::BecomePurchased);
}

// A paid bill fills the slider of the unbought equipment and lowers its price.
void GymEquipment::ShowBillPaid() {
    // Saves the running total, not the single bill: with price 200 and currentPrice 140 it stores
    // 60, the amount Start takes off again.
    paidSoFar_.Save(prefs(), price - currentPrice);
    if (engine::Slider* slider = unpurshasedSlider.get()) {
        slider->SetValue(static_cast<float>(price - currentPrice));
    }
    ShowPrice();
}

void GymEquipment::BecomePurchased() {
    // The marker is written before the partial payment is cleared. If the game stopped between the
    // two, Start would still find the marker and ignore the leftover amount.
    prefs().SetString(SavedKey(), SavedKeys::kGymEquipmentMarker);
    paidSoFar_.Clear(prefs());
    BecomePurchasedPref();
}

// Shared by Start and BecomePurchased, so the OnBuy hook also fires when a saved purchase is
// restored.
void GymEquipment::BecomePurchasedPref() {
    moneyAjust = 0;
    isPurchased = true;
    if (EquipamentFeels* feels = GetComponent<EquipamentFeels>()) {
        feels->OnBuy.Invoke();
    }
    Show(unpurchasedGraphics, false);
    Show(purchasedGraphics, true);
    Show(upgradeGraphics, true);
}

void GymEquipment::SetVolume(bool on) {
    if (engine::BoxCollider* volume = GetComponent<engine::BoxCollider>()) {
        volume->SetEnabled(on);
    }
}

// The walking person has reached the station: a training figure takes its place, once.
void GymEquipment::ReplaceArrivedPerson() {
    // An unknown tag gives a null pointer and an unset prefab gives a false reference. In both
    // cases no figure appears, yet the walker is still removed below.
    if (const engine::PrefabRef* figure = FigureForTag(); figure != nullptr && *figure) {
        engine::SceneObject* spot = waypointToUse.get();
        // Without a waypoint the figure is placed at the world origin, unrotated.
        const glm::vec3 position = spot != nullptr ? spot->transform().position() : glm::vec3(0.0f);
        const glm::quat rotation =
            spot != nullptr ? spot->transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        engine::SceneObject* copy = (*figure)->Instantiate(world(), position, rotation);
        if (Client* client = copy->GetComponent<Client>()) {
            client->ClaimEquipment(this);
        }
        if (gameObject().CompareTag("EquipWeight")) {
            Show(weigthPrefab, false);
        }
    }
    // Destroy still needs the reference, so it comes before the reset. The reset then keeps Update
    // from swapping the same walker again.
    world().Destroy(&people->gameObject());
    people.reset();
    Show(_moneyToGetnew, true);
}

// The result points at one of this station's own fields, so it must not outlive the station. Null
// means the tag matches no training kind.
const engine::PrefabRef* GymEquipment::FigureForTag() const {
    const engine::SceneObject& self = gameObject();
    if (self.CompareTag("EquipRunning")) {
        return &prefabClientRunning;
    }
    if (self.CompareTag("EquipJumping")) {
        return &prefabClientJumping;
    }
    if (self.CompareTag("EquipWeight")) {
        return &prefabClientWeight;
    }
    if (self.CompareTag("EquipPushUp")) {
        return &prefabClientPushUp;
    }
    return nullptr;
}

void GymEquipment::ShowPrice() {
    if (engine::Text* label = priceText.get()) {
        label->SetText(FormatMoney(currentPrice));
    }
}

// Names both the purchase marker and the partial payment. Stations with the same purchasedPref
// need different indexes, and changing either value cuts a station off from what was saved for it.
std::string GymEquipment::SavedKey() const {
    return SavedKeys::IndexedKey(purchasedPref, index);
}

// State built at run time, such as people, currentPrice and priceText, is not listed here.
PUMPWICK_COMPONENT(GymEquipment, [](auto& c) {
    c.field("startPurchased", &GymEquipment::startPurchased)
        .field("upgradeGraphics", &GymEquipment::upgradeGraphics)
        .field("purchasedGraphics", &GymEquipment::purchasedGraphics)
        .field("unpurchasedGraphics", &GymEquipment::unpurchasedGraphics)
        .field("unpurshasedSlider", &GymEquipment::unpurshasedSlider)
        .field("weigthPrefab", &GymEquipment::weigthPrefab)
        .field("prefabClientRunning", &GymEquipment::prefabClientRunning)
        .field("prefabClientJumping", &GymEquipment::prefabClientJumping)
        .field("prefabClientWeight", &GymEquipment::prefabClientWeight)
        .field("prefabClientPushUp", &GymEquipment::prefabClientPushUp)
        .field("moneyRecived", &GymEquipment::moneyRecived)
        .field("price", &GymEquipment::price)
        .field("moneySpawnPoint", &GymEquipment::moneySpawnPoint)
        .field("_moneyToGetnew", &GymEquipment::_moneyToGetnew)
        .field("_moneyToGetText", &GymEquipment::_moneyToGetText)
        .field("valueMoneyDroped", &GymEquipment::valueMoneyDroped)
        .field("startTime", &GymEquipment::startTime)
        .field("timeToThrow", &GymEquipment::timeToThrow, engine::FieldRule::Positive)
        .field("moneyPrefab", &GymEquipment::moneyPrefab)
        .field("waypointToUse", &GymEquipment::waypointToUse)
        .field("PlayerStepOn", &GymEquipment::PlayerStepOn)
        .field("PlayerStepOut", &GymEquipment::PlayerStepOut)
        .field("CannotBuyOn", &GymEquipment::CannotBuyOn)
        .field("CannotBuyOut", &GymEquipment::CannotBuyOut)
        .field("room1", &GymEquipment::room1)
        .field("room2", &GymEquipment::room2)
        .field("room3", &GymEquipment::room3)
        .field("room4", &GymEquipment::room4)
        .field("room5", &GymEquipment::room5)
        .field("room6", &GymEquipment::room6)
        .field("room7", &GymEquipment::room7)
        .field("room8", &GymEquipment::room8)
        .field("purchasedPref", &GymEquipment::purchasedPref)
        .field("index", &GymEquipment::index)
        .op("BecomePurchasedPref", &GymEquipment::BecomePurchasedPref)
        .op("GetUnclaimed", &GymEquipment::GetUnclaimed);
});
