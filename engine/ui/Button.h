#pragma once

#include "engine/data/Call.h"
#include "engine/scene/Component.h"

namespace engine {

// A tappable control; its Widget on the same object is where it can be tapped. A button
// that is not interactable still catches the tap (nothing below it reacts) but does
// nothing.
class Button : public Component {
public:
    bool interactable = true;
    BoundCall onClick;

    // Invokes onClick when interactable, enabled and active in the hierarchy; returns
    // whether the press went through (also when nothing is bound).
    bool Press();

    // Held down with the pointer inside it (for the client's pressed look).
    bool pressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool pressed_ = false;
};

}  // namespace engine
