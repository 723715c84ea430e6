/*
 * Sells a leveled row one level at a time and rebuilds it at start from a saved count. Buy and
 * Replay both move the row through Advance and then run its effect; only Buy takes money and
 * raises the saved count. The ladder holds references, so each step writes straight into the pad's
 * own price, counter and ball index, which outlive the ladder object. The max-level label doubles
 * as state: ReadsMaxLevel looks at its text to tell a completed row.
 */
#include "game/upgrades/UpgradeLadder.h"

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boosts/PropManager.h"
#include "game/core/MoneyText.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/player/PlayerFeels.h"

UpgradeLadder::Purchase UpgradeLadder::Buy(engine::PreferenceStore& prefs) const {
    if (ShortOfMoney(price, priceLabel)) {
        return Purchase::ShortOfMoney;
    }
    // Only a counter already past the maximum stops here; a complete row is stopped by
    // its disabled button.
    if (levelCounter > maximum) {
        return Purchase::PastMaximum;
    }
    // Payment comes before Advance, which raises the price through the reference; the other way
    // round the player would be charged for the next level.
    Pay(price);
    const bool completed = Advance();
    CountLevel(prefs, counterKey);
    if (completed) {
        completionStep();
    }
    effect();
    return Purchase::Bought;
}

void UpgradeLadder::Replay(const engine::PreferenceStore& prefs) const {
    if (!prefs.HasKey(counterKey)) {
        return;
    }
    const int saved = prefs.GetInt(counterKey);
    // Past the top nothing changes any more, however large the saved counter.
    for (int level = 0; level < saved; ++level) {
        if (levelCounter > maximum) {
            break;
        }
        if (Advance()) {
            completionStep();
        }
        effect();
    }
}

bool UpgradeLadder::Advance() const {
    ColourBall(ballParent, ballIndex);
    levelCounter += 1;
    ballIndex += 1;
    // With a counter of 0 and a maximum of 3, the first two levels raise the price, and the third
    // brings the counter to 3 and completes the row at its last price.
    if (levelCounter < maximum) {
        price += priceStep;
        ShowPrice(priceLabel, price);
        return false;
    }
    ShowMaxLevel(priceLabel);
    // The completing level lights the ball after it as well.
    ColourBall(ballParent, ballIndex);
    Disable(button);
    return true;
}

bool UpgradeLadder::ShortOfMoney(int price, const engine::Ref<engine::Text>& priceLabel) {
    if (CanAfford(price)) {
        return false;
    }
    if (!ReadsMaxLevel(priceLabel)) {
        ShowAddMoneyPopup();
    }
    return true;
}

bool UpgradeLadder::CanAfford(int price) {
    // Without a wallet nothing is affordable; a wallet holding exactly the price is enough.
    const PlayerMoney* wallet = PlayerBehaviour::CurrentWallet();
    return wallet != nullptr && wallet->currentMoney >= price;
}

void UpgradeLadder::ShowAddMoneyPopup() {
    PropManager* boosts = PropManager::instance();
    if (engine::SceneObject* popup = boosts != nullptr ? boosts->AddMoneyPup.get() : nullptr) {
        popup->SetActive(true);
    }
}

void UpgradeLadder::Pay(int price) {
    // The balance is not tested here, so ShortOfMoney has to be asked first.
    if (PlayerMoney* wallet = PlayerBehaviour::CurrentWallet()) {
        wallet->LoseMoney(price);
    }
    if (PlayerFeels* feels = PlayerFeels::Current()) {
        feels->OnUpgradeBought.Invoke();
    }
}

bool UpgradeLadder::ReadsMaxLevel(const engine::Ref<engine::Text>& label) {
    const engine::Text* text = label.get();
    return text != nullptr && text->text == kMaxLevelLabel;
}

void UpgradeLadder::ShowPrice(const engine::Ref<engine::Text>& label, int price) {
    if (engine::Text* text = label.get()) {
        text->SetText(FormatMoney(price));
    }
}

void UpgradeLadder::ShowMaxLevel(const engine::Ref<engine::Text>& label) {
    if (engine::Text* text = label.get()) {
        text->SetText(kMaxLevelLabel);
    }
}

void UpgradeLadder::ColourBall(const engine::Ref<engine::SceneObject>& ballParent, int index) {
    const engine::SceneObject* parent = ballParent.get();
    // The ball after the last one is asked for when a row completes: with 5 balls that is index 5,
    // which is dropped here.
    if (parent == nullptr || index < 0 || index >= parent->transform().childCount()) {
        return;
    }
    const engine::SceneObject& ball = parent->transform().children()[index]->gameObject();
    if (engine::Image* image = ball.GetComponentInChildren<engine::Image>(true)) {
        image->color = kBoughtBallColour;
    }
}

void UpgradeLadder::Disable(const engine::Ref<engine::Button>& button) {
    if (engine::Button* control = button.get()) {
        control->interactable = false;
    }
}

void UpgradeLadder::CountLevel(engine::PreferenceStore& prefs, const std::string& counterKey) {
    // Replay repeats this many levels from the scene's starting values, so the count must rise
    // once per bought level.
    prefs.SetInt(counterKey, prefs.GetInt(counterKey) + 1);
}
