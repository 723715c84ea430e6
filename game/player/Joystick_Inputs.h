#pragma once

#include <glm/vec2.hpp>

#include "engine/data/Call.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Widget.h"

// The floating joystick: it appears under the finger and turns the drag into a
// direction and strength for the avatar's movement.
class Joystick_Inputs : public engine::Component {
public:
    float radiusJoystick = 1.0f;           // divides the background's height into the travel radius
    engine::Ref<engine::Widget> Joystick;  // the knob
    engine::Ref<engine::SceneObject> joystickCombo;  // the visuals, shown while touched
    engine::Ref<engine::Widget> JoystickBG;          // the ring; its height sets the radius
    glm::vec2 JoystickVec{0.0f};                     // x right, y up on the screen; length 0 to 1
    glm::vec2 joystickTouchPos{0.0f};                // screen pixels where the touch began
    glm::vec2 joystickOriginalPos{0.0f};             // where the ring rests, taken at start
    float joystickRadius = 0.0f;                     // the knob's travel in screen pixels

    // Bound to the touch area's down, drag and up.
    void PointerDown(engine::PointerEventData baseEventData);
    void Drag(engine::PointerEventData baseEventData);
    void PointerUp();

    void Start() override;
};
