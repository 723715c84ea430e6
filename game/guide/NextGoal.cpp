/*
 * Chooses the cheapest item on offer and keeps an arrow on it. Start scans the catalogue once;
 * Update then runs Look every few frames, which reads each item afresh, picks the goal and passes
 * it to ShowPointerAt and any missing money to ShowShortfall. The two arrows exclude each other,
 * and HideAll clears both along with the label whenever there is nothing to point at.
 */
#include "game/guide/NextGoal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/data/Registry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/core/MoneyText.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"

namespace {

// Acts only on a change, so calling it on every look does not switch an object that is already
// right; an unset reference is ignored.
void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get(); target && target->activeSelf() != shown) {
        target->SetActive(shown);
    }
}

// The pads that take money bill by bill; an upgrade panel shows its own prices.
bool IsBuyPad(GymCatalog::Kind kind) {
    return kind == GymCatalog::Kind::Room || kind == GymCatalog::Kind::Equipment ||
           kind == GymCatalog::Kind::Grocery;
}

// Ignores height, so a pad's volume centre may sit above or below the avatar. Offsets of 0.6 and
// 0.8 give 1.0, which is within the default standRadius of 1.2.
float FlatDistance(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// Points into the catalogue's own list, so the result holds only until the next scan.
const GymCatalog::Item* NextGoal::goal() const {
    return goal_ >= 0 ? &catalog_.items()[static_cast<size_t>(goal_)] : nullptr;
}

void NextGoal::Start() {
    catalog_.Scan(world());
    HideAll();
}

void NextGoal::Update() {
    // The frame counter stands still until the tutorial is done, so the first look comes on the
    // very first frame after it.
    if (prefs().GetInt(SavedKeys::kTutorialDone) != 1) {
        HideAll();
        return;
    }
    // At 6, looks fall on counts 0, 6, 12 and so on. The lower bound of 1 keeps a field set to 0
    // from causing a division by zero.
    if (frame_++ % std::max(framesPerLook, 1) == 0) {
        Look();
    }
}

void NextGoal::Look() {
    const PlayerBehaviour* avatar = PlayerBehaviour::Instance();
    const PlayerMoney* wallet = PlayerBehaviour::CurrentWallet();
    if (avatar == nullptr || wallet == nullptr) {
        HideAll();
        return;
    }
    const int money = wallet->currentMoney;
    const glm::vec3 at = avatar->transform().position();
    int best = -1;
    GymCatalog::State goal;
    int missing = 0;
    glm::vec3 shortPad{0.0f};
    const std::vector<GymCatalog::Item>& items = catalog_.items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == GymCatalog::Kind::TutorialRoom) {
            continue;
        }
        const GymCatalog::State state = catalog_.Read(items[i], prefs());
        if (!state.exists || !state.offered) {
            continue;
        }
        // Catalogue order breaks ties, so the same gym always points the same way.
        if (best < 0 || state.price < goal.price) {
            best = static_cast<int>(i);
            goal = state;
        }
        // Checked for every item on offer, not just the goal. A price of 500 against 320 in the
        // wallet leaves 180 missing; if several pads are in reach, the last in catalogue order
        // wins.
        if (IsBuyPad(items[i].kind) && state.price > money &&
            FlatDistance(at, state.standAt) <= standRadius) {
            missing = state.price - money;
            shortPad = state.standAt;
        }
    }
    // Stored before the early return, so goal() gives null once nothing is on offer.
    goal_ = best;
    if (best < 0) {
        HideAll();
        return;
    }
    const bool panelOpen = goal.panel != nullptr && goal.panel->activeInHierarchy();
    const engine::Widget* button =
        panelOpen && goal.button != nullptr ? goal.button->GetComponent<engine::Widget>() : nullptr;
    ShowPointerAt(goal.standAt, button);
    ShowShortfall(shortPad, missing);
}

void NextGoal::ShowPointerAt(glm::vec3 floor, const engine::Widget* button) {
    engine::Widget* beside = buttonPointer.get();
    if (button != nullptr && beside != nullptr) {
        // Just left of the button, pointing at it.
        const engine::PixelRect rect = button->ScreenRect();
        // Half the pointer's width is taken off the button's left edge: an edge at 400 and a width
        // of 60 give 370.
        beside->SetScreenPosition({rect.min.x - beside->size.x * 0.5f, rect.center().y});
        SetShown(pointer, false);
        if (!beside->gameObject().activeSelf()) {
            beside->gameObject().SetActive(true);
        }
        shown_ = true;
        return;
    }
    // The button arrow goes off before the world arrow comes on, also when the panel has just
    // closed.
    if (beside != nullptr && beside->gameObject().activeSelf()) {
        beside->gameObject().SetActive(false);
    }
    engine::SceneObject* arrow = pointer.get();
    if (arrow == nullptr) {
        shown_ = false;
        return;
    }
    arrow->transform().SetPosition(floor + glm::vec3(0.0f, pointerHeight, 0.0f));
    SetShown(pointer, true);
    shown_ = true;
}

void NextGoal::ShowShortfall(glm::vec3 floor, int missing) {
    engine::SceneObject* label = shortfall.get();
    if (label == nullptr) {
        return;
    }
    if (missing <= 0) {
        SetShown(shortfall, false);
        return;
    }
    label->transform().SetPosition(floor);
    if (engine::Text* text = shortfallText.get()) {
        text->SetText("还差 " + FormatMoney(missing));
    }
    SetShown(shortfall, true);
}

// Leaves goal_ alone, so goal() can still name the last pick while pointerShown() is false.
void NextGoal::HideAll() {
    SetShown(pointer, false);
    SetShown(shortfall, false);
    if (engine::Widget* beside = buttonPointer.get(); beside && beside->gameObject().activeSelf()) {
        beside->gameObject().SetActive(false);
    }
    shown_ = false;
}

PUMPWICK_COMPONENT(NextGoal, [](auto& c) {
    c.field("pointer", &NextGoal::pointer)
        .field("buttonPointer", &NextGoal::buttonPointer)
        .field("shortfall", &NextGoal::shortfall)
        .field("shortfallText", &NextGoal::shortfallText)
        .field("pointerHeight", &NextGoal::pointerHeight)
        .field("standRadius", &NextGoal::standRadius)
        .field("framesPerLook", &NextGoal::framesPerLook);
});
