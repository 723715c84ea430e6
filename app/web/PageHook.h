#pragma once

#include <string>

#include "engine/scene/Ref.h"

class EquipamentLevel;
class GameSession;
namespace client {
class FrontEnd;
}

// What the page's test hook (window.pumpwick) can see and do, so browser tests check the
// game's state rather than guess it from pixels. Positions on screen are CSS pixels from
// the canvas's top-left corner, the unit of the page's touch and mouse events.
class PageHook {
public:
    PageHook(GameSession& session, client::FrontEnd& frontEnd)
        : session_(session), frontEnd_(frontEnd) {}

    // {"frame", "seconds" (game time), "avatar": [x, y, z], "money", "volume", "adShowing",
    //  "adClose": {x, y, w, h} while a card shows, "buttons": [{name, x, y, w, h}],
    //  "upgradePad": {"at": [x, y, z], "speed", "button"} once one was set up}.
    std::string State(int frame) const;

    enum class Command {
        // The desktop test's set-up: money to spend, and the avatar set down beside the
        // equipment pad of a full gym whose speed row has not been bought.
        SetUpUpgradePad = 1,
        // A full-screen advertisement, as the game asks for one.
        ShowInterstitial = 2,
        // A little money into the wallet, as a bill picked up brings: a save write.
        AddMoney = 3,
    };
    // A JSON answer: {"ok": true} or {"ok": false, "why": ...}.
    std::string Run(int command);

private:
    GameSession& session_;
    client::FrontEnd& frontEnd_;
    engine::Ref<EquipamentLevel> pad_;
};
