#pragma once

#include <glm/vec2.hpp>

#include "engine/data/Call.h"
#include "engine/scene/Component.h"

namespace engine {

// A region that reports a pointer's down, drags and up (the joystick). Each bound call
// receives the pointer position in screen pixels, so an operation taking
// PointerEventData gets it in `position`.
class PointerArea : public Component {
public:
    BoundCall onDown;
    BoundCall onDrag;
    BoundCall onUp;

    void PointerDown(glm::vec2 position);
    void Drag(glm::vec2 position);
    void PointerUp(glm::vec2 position);

    // Between a down and its up.
    bool held() const { return held_; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool held_ = false;
};

}  // namespace engine
