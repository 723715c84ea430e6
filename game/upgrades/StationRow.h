#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/upgrades/UpgradeLadder.h"

// The row of a room's upgrade panel that buys one more of the room's stations (a locker,
// a reception desk) per level: each press pays the whole price, shows the next hidden
// station, raises the price, colours one ball and counts the level; the last level reads
// "已满级" and disables the button. Unlike UpgradeLadder the completing level colours no
// second ball. Pads build one on the spot, as they build their ladders.
struct StationRow {
    int& price;
    const int& priceStep;
    int& shownCount;  // stations this row has shown
    const int& maximum;
    int& ballIndex;
    const engine::Ref<engine::Text>& priceLabel;
    const engine::Ref<engine::SceneObject>& ballParent;
    const engine::Ref<engine::Button>& button;
    std::string counterKey;
    std::function<void()> showNextStation;  // shows, saves and counts one hidden station
    std::function<void()> completionStep;   // run when a level completes the row

    // A press of the row's button; on ShortOfMoney the add-money popup is already shown.
    UpgradeLadder::Purchase Buy(engine::PreferenceStore& prefs) const;
    // At start: the saved levels' count and price again. Each bought station restores
    // itself from its own key, so none is shown here.
    void Replay(const engine::PreferenceStore& prefs) const;

private:
    // Label, ball and button for one level; true when it completed the row.
    bool ShowLevel() const;
};

// Every station of one room, hidden ones included, in the dispatcher's order.
template <class Station, class Step>
void ForEachStationOf(const std::vector<engine::Ref<Station>>& stations, int room, Step step) {
    for (const engine::Ref<Station>& entry : stations) {
        Station* station = entry.get();
        if (station != nullptr && station->myNumber == room) {
            step(*station);
        }
    }
}

// The first hidden station of one room, in the dispatcher's order, or null when all show.
template <class Station>
Station* FirstHiddenStationOf(const std::vector<engine::Ref<Station>>& stations, int room) {
    for (const engine::Ref<Station>& entry : stations) {
        Station* station = entry.get();
        if (station != nullptr && !station->gameObject().activeInHierarchy() &&
            station->myNumber == room) {
            return station;
        }
    }
    return nullptr;
}
