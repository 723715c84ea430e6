#pragma once

#include <functional>
#include <string>

#include "engine/Color.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class PreferenceStore;
class SceneObject;
class Text;
}  // namespace engine

// One leveled row of an upgrade panel, seen through its pad's own fields: each press
// pays the whole price, colours the next level ball, raises the price and counts the
// level in the saved counter; the last level reads "已满级" and disables the button. Pads
// build one on the spot (UpgradeLadder{.price = speedPrice, ...}). The static parts are
// shared with the rows that buy in an order of their own.
struct UpgradeLadder {
    static constexpr engine::Color kBoughtBallColour{231, 112, 90, 254};
    static constexpr const char* kMaxLevelLabel = "已满级";

    enum class Purchase { Bought, ShortOfMoney, PastMaximum };

    int& price;
    const int& priceStep;
    int& levelCounter;
    const int& maximum;
    int& ballIndex;
    const engine::Ref<engine::Text>& priceLabel;
    const engine::Ref<engine::SceneObject>& ballParent;
    const engine::Ref<engine::Button>& button;
    std::string counterKey;
    std::function<void()> completionStep;  // run when a level completes the row
    std::function<void()> effect;          // run once for every level, bought or replayed

    // A press of the row's button. On ShortOfMoney the add-money popup is already shown
    // (unless the row reads "已满级"); whether a hook follows is the pad's to say.
    Purchase Buy(engine::PreferenceStore& prefs) const;
    // At start: the saved levels again, without payment and without counting them anew.
    void Replay(const engine::PreferenceStore& prefs) const;

    // The wallet holds less than the price: shows the add-money popup unless the label
    // reads "已满级".
    static bool ShortOfMoney(int price, const engine::Ref<engine::Text>& priceLabel);
    static bool CanAfford(int price);
    static void ShowAddMoneyPopup();
    static void Pay(int price);
    static bool ReadsMaxLevel(const engine::Ref<engine::Text>& label);
    static void ShowPrice(const engine::Ref<engine::Text>& label, int price);
    static void ShowMaxLevel(const engine::Ref<engine::Text>& label);
    static void ColourBall(const engine::Ref<engine::SceneObject>& ballParent, int index);
    static void Disable(const engine::Ref<engine::Button>& button);
    static void CountLevel(engine::PreferenceStore& prefs, const std::string& counterKey);

private:
    // Balls, counter, price and label for one level; true when it completed the row.
    bool Advance() const;
};
