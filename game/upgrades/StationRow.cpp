/*
 * Sells and replays the levels of a station row, working directly on the pad's own numbers through
 * references. Buy and Replay share ShowLevel, which needs the count and price already raised.
 */
#include "game/upgrades/StationRow.h"

#include "engine/prefs/PreferenceStore.h"

UpgradeLadder::Purchase StationRow::Buy(engine::PreferenceStore& prefs) const {
    if (UpgradeLadder::ShortOfMoney(price, priceLabel)) {
        return UpgradeLadder::Purchase::ShortOfMoney;
    }
    if (shownCount > maximum) {
        return UpgradeLadder::Purchase::PastMaximum;
    }
    // Has to raise shownCount before ShowLevel reads it. With price 100, step 50, maximum 3 and
    // one station shown, this press pays 100 and the label turns to 150; the next pays 150 and
    // completes the row.
    showNextStation();
    UpgradeLadder::Pay(price);
    price += priceStep;
    const bool completed = ShowLevel();
    // Counted before completionStep, which may retire the pad.
    UpgradeLadder::CountLevel(prefs, counterKey);
    if (completed) {
        completionStep();
    }
    ballIndex += 1;
    return UpgradeLadder::Purchase::Bought;
}

void StationRow::Replay(const engine::PreferenceStore& prefs) const {
    if (!prefs.HasKey(counterKey)) {
        return;
    }
    const int saved = prefs.GetInt(counterKey);
    // Past the top nothing changes any more, however large the saved counter.
    for (int level = 0; level < saved; ++level) {
        if (shownCount > maximum) {
            break;
        }
        // Raised here because showNextStation, which does it in Buy, is not run.
        shownCount += 1;
        price += priceStep;
        if (ShowLevel()) {
            completionStep();
        }
        ballIndex += 1;
    }
}

bool StationRow::ShowLevel() const {
    UpgradeLadder::ColourBall(ballParent, ballIndex);
    if (shownCount < maximum) {
        UpgradeLadder::ShowPrice(priceLabel, price);
        return false;
    }
    UpgradeLadder::ShowMaxLevel(priceLabel);
    UpgradeLadder::Disable(button);
    return true;
}
