/*
 * Sets a switch's label and background from one flag, testing each pointer on its own, so a panel
 * may supply either alone.
 */
#include "game/boosts/SwitchLook.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

constexpr engine::Color kOnBack{90, 190, 110, 255};
constexpr engine::Color kOffBack{150, 154, 164, 255};

}  // namespace

void ShowSwitch(engine::Text* state, engine::Image* back, bool on) {
    if (state != nullptr) {
        state->SetText(on ? "开" : "关");
    }
    if (back != nullptr) {
        back->color = on ? kOnBack : kOffBack;
    }
}
