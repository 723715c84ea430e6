/*
 * Runs a room pad whose payment lives only in memory. Start resets the remaining price to the full
 * one, Update redraws it each frame, and the trigger callbacks hand the paying itself to the
 * inherited BuyEquipament while the player stands on the pad. The two remaining overrides replace
 * the inherited purchase and saving steps.
 */
#include "game/tutorial/BuyRoomsTutorial.h"

#include <string>

#include "engine/data/Data.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/MoneyText.h"
#include "game/player/PlayerTag.h"

void BuyRoomsTutorial::Start() {
    // No saved amount is read back, so currentPrice begins at the full price. The slider's range
    // is set from that same price: a price of 200 gives a maximum of 200.
    currentPrice = price;
    if (engine::Slider* slider = priceSlider.get()) {
        slider->maxValue = static_cast<float>(price);
    }
}

void BuyRoomsTutorial::Update() {
    // Switched on every frame without reading levelOfPlayerNeeded, so the gated object shows at
    // any player level.
    if (engine::SceneObject* gated = desactiveUntilLevel.get()) {
        gated->SetActive(true);
    }
    if (engine::Text* label = priceText.get()) {
        label->SetText(FormatMoney(currentPrice));
    }
}

void BuyRoomsTutorial::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) {
        return;
    }
    // Both hooks fire on each entry by the player, and no balance is looked at here.
    PlayerStepOn.Invoke();
    CannotBuyOn.Invoke();
}

void BuyRoomsTutorial::OnTriggerStay(engine::Collider& other) {
    // Runs again for each stay callback, so payment goes on only while an object with the player
    // tag remains inside.
    if (other.gameObject().CompareTag(kPlayerTag)) {
        BuyEquipament();
    }
}

// The room comes up as a restored pad's does: no counters, no advertisement.
void BuyRoomsTutorial::BecomePurchased() {
    BecomePurchasedPref();
}

// A restart before the tutorial ends asks the whole price again.
void BuyRoomsTutorial::KeepPaidSoFar(int /*paid*/) {}

PUMPWICK_COMPONENT(BuyRoomsTutorial, [](auto& c) {
    c.field("roomToUnlock", &BuyRoomsTutorial::roomToUnlock)
        .field("propsToGone", &BuyRoomsTutorial::propsToGone)
        .field("price", &BuyRoomsTutorial::price)
        .field("priceSlider", &BuyRoomsTutorial::priceSlider)
        .field("priceText", &BuyRoomsTutorial::priceText)
        .field("startTime", &BuyRoomsTutorial::startTime)
        .field("timeToThrow", &BuyRoomsTutorial::timeToThrow)
        .field("levelOfPlayerNeeded", &BuyRoomsTutorial::levelOfPlayerNeeded)
        .field("desactiveUntilLevel", &BuyRoomsTutorial::desactiveUntilLevel)
        .field("throwedPrefab", &BuyRoomsTutorial::throwedPrefab)
        .field("PlayerStepOn", &BuyRoomsTutorial::PlayerStepOn)
        .field("PlayerStepOut", &BuyRoomsTutorial::PlayerStepOut)
        .field("CannotBuyOn", &BuyRoomsTutorial::CannotBuyOn)
        .field("CannotBuyOut", &BuyRoomsTutorial::CannotBuyOut)
        .op("BecomePurchased", &BuyRoomsTutorial::BecomePurchased)
        .op("BuyEquipament", &BuyRoomsTutorial::BuyEquipament)
        .op("StartDropMoney", &BuyRoomsTutorial::StartDropMoney);
});
