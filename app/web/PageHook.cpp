/*
 * Gives browser tests a JSON view of the running game and a few commands to change it. State
 * gathers the clock, avatar, wallet, advertisement and buttons afresh on each call, converting
 * interface rectangles to page coordinates. Run carries out one numbered command and answers
 * whether it could. The two share pad_: the set-up command stores the equipment it chose there,
 * and later State calls report on it.
 */
#include "app/web/PageHook.h"

#include <nlohmann/json.hpp>

#include "client/AdCard.h"
#include "client/FrontEnd.h"
#include "engine/ads/AdServiceSlot.h"
#include "engine/audio/AudioSettings.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiService.h"
#include "engine/ui/Widget.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/upgrades/EquipamentLevel.h"
#include "sim/GameSession.h"

namespace {

using nlohmann::json;

constexpr int kUpgradeMoney = 100000;
constexpr int kBill = 10;

// The top edge is max.y on the interface side, so the corners are paired as (min.x, max.y) and
// (max.x, min.y), which keeps the height positive. At one to one on a canvas 960 high, y from 20
// to 70 becomes a top of 890 and a height of 50.
json Rect(const client::FrontEnd& frontEnd, const engine::PixelRect& rect) {
    // Interface pixels run y up from the bottom; the page's run y down from the top.
    const glm::vec2 topLeft = frontEnd.ToWindow({rect.min.x, rect.max.y});
    const glm::vec2 bottomRight = frontEnd.ToWindow({rect.max.x, rect.min.y});
    return {{"x", topLeft.x},
            {"y", topLeft.y},
            {"w", bottomRight.x - topLeft.x},
            {"h", bottomRight.y - topLeft.y}};
}

json Rect(const client::FrontEnd& frontEnd, const engine::Widget& widget) {
    return Rect(frontEnd, widget.ScreenRect());
}

// State dereferences the widget of a button that passes, so the last test must stay. Position is
// not looked at: an active button beyond the edge of the screen passes too.
bool OnScreen(const engine::Button& button) {
    return button.gameObject().activeInHierarchy() && button.enabled() &&
           button.GetComponent<engine::Widget>() != nullptr;
}

}  // namespace

std::string PageHook::State(int frame) const {
    engine::World& world = session_.world();
    json state = {{"frame", frame},
                  {"seconds", world.time().time},
                  {"adShowing", frontEnd_.adShowing()},
                  {"volume", world.GetService<engine::AudioService>().masterVolume()}};
    if (frontEnd_.adShowing()) {
        const glm::vec2 screen = world.GetService<engine::UiService>().screenSize();
        state["adClose"] = Rect(frontEnd_, client::AdCard::CloseButton(screen));
    }
    if (PlayerBehaviour* player = PlayerBehaviour::Instance()) {
        const glm::vec3 p = player->transform().position();
        // Three plain numbers in braces become a JSON array. Without an avatar both this key and
        // money are left out.
        state["avatar"] = {p.x, p.y, p.z};
        if (const PlayerMoney* wallet = player->PlayerMoney()) {
            state["money"] = wallet->currentMoney;
        }
    }
    json buttons = json::array();
    for (const engine::Button* button : world.FindObjectsOfType<engine::Button>()) {
        if (OnScreen(*button)) {
            json entry = Rect(frontEnd_, *button->GetComponent<engine::Widget>());
            entry["name"] = button->gameObject().name();
            buttons.push_back(entry);
        }
    }
    state["buttons"] = buttons;
    if (const EquipamentLevel* pad = pad_.get()) {
        const engine::Button* button = pad->speedButton.get();
        const glm::vec3 at = pad->transform().position();
        // The button is JSON null while the speed button is not showing, so a test can wait for it
        // to turn into a rectangle.
        state["upgradePad"] = {
            {"at", {at.x, at.y, at.z}},
            {"speed", pad->qtdSpeed},
            {"button", button != nullptr && OnScreen(*button)
                           ? Rect(frontEnd_, *button->GetComponent<engine::Widget>())
                           : json()}};
    }
    return state.dump();
}

std::string PageHook::Run(int command) {
    engine::World& world = session_.world();
    // A number that matches no case leaves the switch and gets the unknown command answer at the
    // end.
    switch (static_cast<Command>(command)) {
        case Command::SetUpUpgradePad: {
            PlayerBehaviour* player = PlayerBehaviour::Instance();
            for (EquipamentLevel* pad : world.FindObjectsOfType<EquipamentLevel>()) {
                // Without an avatar every pad is skipped, so that case ends in the same refusal as
                // a gym with no suitable pad.
                if (player == nullptr || !pad->gameObject().activeInHierarchy() ||
                    pad->qtdSpeed != 0) {
                    continue;
                }
                pad_.reset(pad);
                player->PlayerMoney()->AddMoney(kUpgradeMoney);
                // The avatar lands 3 units from the pad along negative x: a pad at (10, 0, 4) puts
                // it at (7, 0, 4).
                player->transform().SetPosition(pad->transform().position() - glm::vec3(3, 0, 0));
                return json{{"ok", true}}.dump();
            }
            return json{{"ok", false}, {"why", "no equipment with its speed row to buy"}}.dump();
        }
        case Command::ShowInterstitial:
            // The answer says only that the advertisement was asked for; adShowing in State tells
            // whether a card is up.
            world.GetService<engine::AdServiceSlot>().local().ShowInterstitial();
            return json{{"ok", true}}.dump();
        case Command::AddMoney:
            if (PlayerBehaviour* player = PlayerBehaviour::Instance()) {
                player->PlayerMoney()->AddMoney(kBill);
                return json{{"ok", true}, {"money", player->PlayerMoney()->currentMoney}}.dump();
            }
            return json{{"ok", false}, {"why", "no avatar"}}.dump();
    }
    return json{{"ok", false}, {"why", "unknown command"}}.dump();
}
