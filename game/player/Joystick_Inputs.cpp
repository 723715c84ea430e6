#include "game/player/Joystick_Inputs.h"

#include <glm/geometric.hpp>

#include "engine/data/Registry.h"

namespace {

void MoveTo(const engine::Ref<engine::Widget>& widget, glm::vec2 screenPosition) {
    if (engine::Widget* target = widget.get()) {
        target->SetScreenPosition(screenPosition);
    }
}

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get()) {
        target->SetActive(shown);
    }
}

}  // namespace

void Joystick_Inputs::Start() {
    if (engine::Widget* background = JoystickBG.get()) {
        joystickOriginalPos = background->ScreenPosition();
        // The rectangle's height is the widget's own: read off its corners, it would carry
        // the rounding of wherever the screen's size has put them.
        joystickRadius = background->size.y / radiusJoystick;
    }
}

void Joystick_Inputs::PointerDown(engine::PointerEventData baseEventData) {
    Show(joystickCombo, true);
    MoveTo(Joystick, baseEventData.position);
    MoveTo(JoystickBG, baseEventData.position);
    joystickTouchPos = baseEventData.position;
}

void Joystick_Inputs::Drag(engine::PointerEventData baseEventData) {
    const glm::vec2 d = baseEventData.position - joystickTouchPos;
    const float dist = glm::length(d);
    if (dist < joystickRadius) {
        // The knob travels dist² / radius: it lags the finger near the centre and meets
        // it at the rim.
        JoystickVec = d / joystickRadius;
        MoveTo(Joystick, joystickTouchPos + JoystickVec * dist);
    } else {
        JoystickVec = dist > 0.0f ? d / dist : glm::vec2(0.0f);
        MoveTo(Joystick, joystickTouchPos + JoystickVec * joystickRadius);
    }
}

void Joystick_Inputs::PointerUp() {
    Show(joystickCombo, false);
    JoystickVec = glm::vec2(0.0f);
    MoveTo(Joystick, joystickOriginalPos);
    MoveTo(JoystickBG, joystickOriginalPos);
}

PUMPWICK_COMPONENT(Joystick_Inputs, [](auto& c) {
    c.field("radiusJoystick", &Joystick_Inputs::radiusJoystick)
        .field("Joystick", &Joystick_Inputs::Joystick)
        .field("joystickCombo", &Joystick_Inputs::joystickCombo)
        .field("JoystickBG", &Joystick_Inputs::JoystickBG)
        .op("PointerDown", &Joystick_Inputs::PointerDown)
        .op("Drag", &Joystick_Inputs::Drag)
        .op("PointerUp", &Joystick_Inputs::PointerUp);
});
