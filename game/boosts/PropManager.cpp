/*
 * Offers boosts on a timer and grants them in return for watched videos. Update advances four
 * separate clocks: interstitials, offers, the speed boost and the no-video notice. An offer stores
 * its prop in id and opens the panel; Yes and No hand MineSDKManager a callback, which passes id
 * to Grant when it runs. Those callbacks hold a Ref to the manager, since a report may come after
 * it is gone. Bills and tired clients are registered from outside through AddMoney and AddNpc, and
 * the matching boosts walk those lists and then empty them.
 */
#include "game/boosts/PropManager.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boosts/MineSDKManager.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"
#include "game/money/MoneyCollectible.h"
#include "game/people/Client.h"
#include "game/stations/GymEquipment.h"

namespace {

// Held as a Ref, so instance() gives null once that manager is gone. Callers have to test for it.
engine::Ref<PropManager> currentManager;

// Removes the first entry that is obj; entries whose object is gone never match.
void RemoveFirst(std::vector<engine::Ref<engine::SceneObject>>& list, engine::SceneObject* obj) {
    // Without the null test, a null obj would match the first entry whose object is gone and erase
    // it.
    const auto found = std::find_if(list.begin(), list.end(), [obj](const auto& entry) {
        return entry.get() != nullptr && entry.get() == obj;
    });
    if (found != list.end()) {
        list.erase(found);
    }
}

constexpr float kTipsSeconds = 2.0f;
constexpr float kInterstitialSeconds = 55.0f;
constexpr float kOfferSeconds = 100.0f;
constexpr float kSpeetSeconds = 30.0f;
constexpr float kSpeetMultiplier = 1.3f;
constexpr float kNormalSpeed = 1.0f;
constexpr int kAddMoneyReward = 500;
constexpr char kCleared[] = "0";

// Prop indices, as the panel's labels and pictures are ordered.
enum Prop { kCollectAll = 0, kClearField = 1, kSpeedUp = 2, kPropCount = 3 };

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get()) {
        target->SetActive(shown);
    }
}

}  // namespace

PropManager* PropManager::instance() {
    return currentManager.get();
}

void PropManager::AddMoney(engine::SceneObject* obj) {
    moneyList.emplace_back(obj);
}

void PropManager::RemoveMoney(engine::SceneObject* obj) {
    RemoveFirst(moneyList, obj);
}

void PropManager::AddNpc(engine::SceneObject* obj) {
    npcList.emplace_back(obj);
}

void PropManager::RemoveNpc(engine::SceneObject* obj) {
    RemoveFirst(npcList, obj);
}

void PropManager::ShowTips() {
    if (engine::SceneObject* notice = Tips.get()) {
        notice->SetActive(true);
    }
    // Set afresh on each call, so a second refusal keeps the notice up for two seconds from then,
    // not four in total.
    tipsTime = kTipsSeconds;
}

void PropManager::Show(int prop) {
    isShow = true;
    SetShown(ui, true);
    id = prop;
    // The panel is open and id stored by this point. An index outside 0 to 2 leaves the previous
    // label and icon in place, and Grant later ignores it.
    if (id < 0 || id >= kPropCount) {
        return;
    }
    if (engine::Text* label = tipsText.get()) {
        label->SetText(tips[id]);
    }
    // The picture list is filled from scene data and may be shorter than the list of props; the
    // icon then keeps its old picture.
    if (engine::Image* icon = img.get(); icon != nullptr && id < static_cast<int>(sprites.size())) {
        icon->picture = sprites[id];
    }
}

void PropManager::Show() {
    Show(random().Range(0, kPropCount));
}

void PropManager::Yes() {
    const engine::Ref<PropManager> self(this);
    // The panel closes only inside the callback. When no video is available, or it is closed
    // early, the panel stays open and isShow keeps holding back new offers.
    MineSDKManager::Instance()->ShowReward([self] {
        if (PropManager* manager = self.get()) {
            manager->Grant(manager->id);
            manager->isShow = false;
            SetShown(manager->ui, false);
        }
    });
}

void PropManager::No() {
    const engine::Ref<PropManager> self(this);
    // When the service does not allow the special video, this callback is dropped and declining
    // just closes the panel.
    MineSDKManager::Instance()->ShowHiddenVideo([self] {
        if (PropManager* manager = self.get()) {
            manager->Grant(manager->id);
        }
    });
    isShow = false;
    SetShown(ui, false);
}

void PropManager::AddMoney() {
    const engine::Ref<PropManager> self(this);
    MineSDKManager::Instance()->ShowReward([self] {
        if (PropManager* manager = self.get()) {
            if (PlayerMoney* wallet = PlayerBehaviour::CurrentWallet()) {
                wallet->AddMoney(kAddMoneyReward);
            }
            // The popup closes even when there is no wallet to pay into.
            SetShown(manager->AddMoneyPup, false);
        }
    });
}

// The prop of the panel, read when the reward arrives.
void PropManager::Grant(int prop) {
    switch (prop) {
        case kSpeedUp:
            AddSpeet();
            break;
        case kClearField:
            GetNpc();
            break;
        case kCollectAll:
            GetMoney();
            break;
        default:
            break;
    }
}

// A second boost restarts the first rather than adding to it.
void PropManager::AddSpeet() {
    // The multiplier and the timer must be set together: CountDownSpeet puts the speed back only
    // when a running timer reaches zero.
    speed = kSpeetMultiplier;
    speetTimer = kSpeetSeconds;
    if (engine::Image* fill = SpeetPropImg.get()) {
        fill->SetFillAmount(1.0f);
    }
    SetShown(SpeetProp, true);
}

// A bill the avatar has already touched was credited then, so it only goes. The client's
// bag keeps its running sum; only the equipment's label starts again.
void PropManager::GetMoney() {
    for (const engine::Ref<engine::SceneObject>& entry : moneyList) {
        engine::SceneObject* object = entry.get();
        MoneyCollectible* bill =
            object != nullptr ? object->GetComponent<MoneyCollectible>() : nullptr;
        // Covers both an entry whose object is gone and an object that carries no bill. Neither is
        // credited or destroyed, but the clear at the end still drops it from the list.
        if (bill == nullptr) {
            continue;
        }
        if (GymEquipment* gym = bill->gymEquipment.get()) {
            if (engine::Text* pending = gym->_moneyToGetText.get()) {
                pending->SetText(kCleared);
            }
        }
        // Still true on a bill that has not been credited, so only those add to the wallet here.
        if (bill->runOnce) {
            if (PlayerMoney* wallet = PlayerBehaviour::CurrentWallet()) {
                wallet->AddMoney(bill->moneyToGive);
            }
        }
        world().Destroy(object);
    }
    moneyList.clear();
}

// Each punch takes its client's entry out of npcList, so the walk goes over the entries
// as they were when the boost began. A client listed twice ignores its second punch.
void PropManager::GetNpc() {
    const std::vector<engine::Ref<engine::SceneObject>> tired = npcList;
    for (const engine::Ref<engine::SceneObject>& entry : tired) {
        if (engine::SceneObject* object = entry.get()) {
            if (Client* client = object->GetComponent<Client>()) {
                client->GetPunched();
            }
        }
    }
    // Drops what the punches did not take out, such as entries whose object is gone or has no
    // Client.
    npcList.clear();
}

void PropManager::Awake() {
    currentManager.reset(this);
}

void PropManager::Start() {
    MineSDKManager::Instance()->ShowBanner(MineSDKManager::kBannerId);
}

void PropManager::Update() {
    CountInterstitial();
    CountOffer();
    CountDownSpeet();
    CountDownTips();
}

// Restarts from 0, not from the overshoot.
void PropManager::CountInterstitial() {
    showInters += time().deltaTime;
    // A frame that carries the clock from 54.9 to 55.2 drops the extra 0.2, so requests are never
    // less than 55 seconds apart. The clock restarts even if no interstitial was ready to show.
    if (showInters >= kInterstitialSeconds) {
        MineSDKManager::Instance()->ShowInters();
        showInters = 0.0f;
    }
}

// Offers start once the first gym room is bought, and wait while a panel is open.
void PropManager::CountOffer() {
    // Leaving before the addition freezes the clock instead of resetting it: 60 seconds gathered
    // before a panel is opened by other means still count once it closes.
    if (isShow || prefs().GetInt(SavedKeys::kIsGym) <= 0) {
        return;
    }
    timer += time().deltaTime;
    if (timer >= kOfferSeconds) {
        timer = 0.0f;
        Show();
    }
}

void PropManager::CountDownSpeet() {
    // Zero or less means no boost is running. The ending below therefore happens once per boost,
    // in the frame that brings the timer down to zero.
    if (speetTimer <= 0.0f) {
        return;
    }
    speetTimer -= time().deltaTime;
    if (engine::Image* fill = SpeetPropImg.get()) {
        // With 15 of the 30 seconds left, the fill is 0.5.
        fill->SetFillAmount(speetTimer / kSpeetSeconds);
    }
    if (speetTimer <= 0.0f) {
        speed = kNormalSpeed;
        SetShown(SpeetProp, false);
    }
}

void PropManager::CountDownTips() {
    // Once the time has run out the notice is left alone, so it is hidden once per countdown and
    // not on every frame.
    if (tipsTime <= 0.0f) {
        return;
    }
    tipsTime -= time().deltaTime;
    if (tipsTime <= 0.0f) {
        if (engine::SceneObject* notice = Tips.get()) {
            notice->SetActive(false);
        }
    }
}

// Show and AddMoney are overloaded, so the casts pick the versions to expose: Show taking a prop
// index, and AddMoney without arguments, the popup's button.
PUMPWICK_COMPONENT(PropManager, [](auto& c) {
    c.field("Tips", &PropManager::Tips)
        .field("AddMoneyPup", &PropManager::AddMoneyPup)
        .field("img", &PropManager::img)
        .field("sprites", &PropManager::sprites)
        .field("ui", &PropManager::ui)
        .field("tipsText", &PropManager::tipsText)
        .field("SpeetProp", &PropManager::SpeetProp)
        .field("SpeetPropImg", &PropManager::SpeetPropImg)
        .op("ShowTips", &PropManager::ShowTips)
        .op("Show", static_cast<void (PropManager::*)(int)>(&PropManager::Show))
        .op("Yes", &PropManager::Yes)
        .op("No", &PropManager::No)
        .op("AddMoney", static_cast<void (PropManager::*)()>(&PropManager::AddMoney))
        .op("GetMoney", &PropManager::GetMoney)
        .op("GetNpc", &PropManager::GetNpc);
});
