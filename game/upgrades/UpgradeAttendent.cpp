/*
 * Sells the attendant once and keeps the pad locked until the avatar's level is high enough.
 * Update runs LevelGate each frame, which sets playerReachedLevel, and OnTriggerEnter reads that
 * flag to choose between refusing and starting the wait to open. Both a purchase and a saved
 * purchase found in Start end in Hire, which records the attendant in AttendentManager and swaps
 * the buttons. The saved key is therefore the only thing that carries the hire from one run to the
 * next.
 */
#include "game/upgrades/UpgradeAttendent.h"

#include "engine/data/Data.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/MoneyText.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/SavedKeys.h"
#include "game/player/PlayerLevel.h"
#include "game/upgrades/Attendent.h"
#include "game/upgrades/AttendentManager.h"
#include "game/upgrades/UpgradeLadder.h"

namespace {

// Turns a component reference into its scene object, passing an empty reference on as null, so
// that buttons and labels can be handed to Show like plain objects.
template <class C>
engine::SceneObject* ObjectOf(const engine::Ref<C>& component) {
    C* target = component.get();
    return target != nullptr ? &target->gameObject() : nullptr;
}

// Gives 0 when the hub or its level component is absent, so a pad that needs level 1 or more stays
// locked until both exist.
int AvatarLevel() {
    const PlayerBehaviour* hub = PlayerBehaviour::Instance();
    const PlayerLevel* level = hub != nullptr ? hub->PlayerLevel() : nullptr;
    return level != nullptr ? level->currentLevel : 0;
}

}  // namespace

void UpgradeAttendent::BuyAttendent() {
    // Checked before anything is saved or paid, so a refused press changes neither the money nor
    // the saved key.
    if (!UpgradeLadder::CanAfford(attendentPrice)) {
        UpgradeLadder::ShowAddMoneyPopup();
        return;
    }
    // Start tests only whether this key exists, so writing it is what makes the hire permanent;
    // the marker's content is not compared here.
    prefs().SetString(SavedKeys::kBuyedAttendent, SavedKeys::kBuyedAttendentMarker);
    UpgradeLadder::Pay(attendentPrice);
    Hire();
}

void UpgradeAttendent::Close() {
    ClosePanel();
}

void UpgradeAttendent::Start() {
    if (engine::Text* label = uiText.get()) {
        // A needed level of 5 reads "Lv 5". The text is set once, and LevelGate hides it when the
        // level is reached.
        label->SetText("Lv " + std::to_string(playerLevelNeeded));
    }
    ResetOpenSlider();
    // Restores a paid hire without charging again and without looking at the avatar's level.
    if (prefs().HasKey(SavedKeys::kBuyedAttendent)) {
        Hire();
    }
}

void UpgradeAttendent::Update() {
    RunOpenSlider();
    // The flag is refreshed here and not in the trigger, so an avatar that steps on before the
    // first update is judged by the value from scene data.
    LevelGate();
}

// Below the level the pad only answers with its refusal hook.
void UpgradeAttendent::OnTriggerEnter(engine::Collider& other) {
    if (!IsAvatar(other)) {
        return;
    }
    // Runs for a locked pad too, so the refusal hook comes in addition to the step-on hook and not
    // in place of it.
    PlayerStepOn.Invoke();
    if (!playerReachedLevel) {
        CannotBuyOn.Invoke();
        return;
    }
    StartWaitingToOpen();
}

engine::SceneObject* UpgradeAttendent::Panel() const {
    return uiUpgrade.get();
}

// Only sets references and visibility, with no payment or saving, so both the purchase and the
// restore can use it. The character is shown and the buttons are swapped even if no manager
// exists.
void UpgradeAttendent::Hire() {
    engine::SceneObject* character = attendentPrefab.get();
    if (AttendentManager* manager = AttendentManager::Instance()) {
        // A missing character, or one without the component, leaves the record empty, which
        // passers-by read as nobody hired.
        manager->attendent.reset(character != nullptr ? character->GetComponent<Attendent>()
                                                      : nullptr);
    }
    Show(character, true);
    Show(ObjectOf(attendentButton), false);
    Show(ObjectOf(speedButton), true);
    Show(ObjectOf(capacityButton), true);
}

// Judged afresh every frame from the avatar's level.
void UpgradeAttendent::LevelGate() {
    // Reaching the exact level is enough: with 5 needed, 4 stays locked and 5 opens. Nothing here
    // sets the flag back to false, so a later drop in level would not lock the pad again.
    if (AvatarLevel() >= playerLevelNeeded) {
        playerReachedLevel = true;
        Show(ObjectOf(uiText), false);
        Show(arrowUiHolder.get(), true);
        if (engine::Text* price = attendentPriceText.get()) {
            price->gameObject().SetActive(true);
            price->SetText(FormatMoney(attendentPrice));
        }
        runOnce = false;
        Show(desactiveUntilLevel.get(), true);
        // Repeated every frame while the level is met, so a volume switched off elsewhere is
        // switched on again at the next update.
        if (engine::Collider* volume = GetComponent<engine::Collider>()) {
            volume->SetEnabled(true);
        }
    } else if (runOnceTwo) {
        // Hiding once, and not each frame, leaves the object alone if something else shows it
        // while the level is still too low.
        runOnceTwo = false;
        Show(desactiveUntilLevel.get(), false);
    }
}

// Both runOnce flags and playerReachedLevel are scene fields, so a scene value can replace the
// defaults in the class; a runOnceTwo loaded as false would skip the hiding altogether.
PUMPWICK_COMPONENT(UpgradeAttendent, [](auto& c) {
    c.field("playerLevelNeeded", &UpgradeAttendent::playerLevelNeeded)
        .field("playerReachedLevel", &UpgradeAttendent::playerReachedLevel)
        .field("uiText", &UpgradeAttendent::uiText)
        .field("runOnce", &UpgradeAttendent::runOnce)
        .field("runOnceTwo", &UpgradeAttendent::runOnceTwo)
        .field("_timeToOpen", &UpgradeAttendent::_timeToOpen)
        .field("_havePlayer", &UpgradeAttendent::_havePlayer)
        .field("uiUpgrade", &UpgradeAttendent::uiUpgrade)
        .field("timeToOpenSlider", &UpgradeAttendent::timeToOpenSlider)
        .field("desactiveUntilLevel", &UpgradeAttendent::desactiveUntilLevel)
        .field("arrowUiHolder", &UpgradeAttendent::arrowUiHolder)
        .field("attendentPriceText", &UpgradeAttendent::attendentPriceText)
        .field("attendentPrice", &UpgradeAttendent::attendentPrice)
        .field("attendentPrefab", &UpgradeAttendent::attendentPrefab)
        .field("attendentButton", &UpgradeAttendent::attendentButton)
        .field("speedButton", &UpgradeAttendent::speedButton)
        .field("capacityButton", &UpgradeAttendent::capacityButton)
        .field("PlayerStepOn", &UpgradeAttendent::PlayerStepOn)
        .field("PlayerStepOut", &UpgradeAttendent::PlayerStepOut)
        .field("CannotBuyOn", &UpgradeAttendent::CannotBuyOn)
        .field("CannotBuyOut", &UpgradeAttendent::CannotBuyOut)
        .field("indexUpgradeAttendent", &UpgradeAttendent::indexUpgradeAttendent)
        .op("BuyAttendent", &UpgradeAttendent::BuyAttendent)
        .op("Close", &UpgradeAttendent::Close);
});
