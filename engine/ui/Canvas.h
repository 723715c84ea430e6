#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiService.h"

namespace engine {

// The surface widgets below it sit on.
//
// A screen canvas lays its widgets out in screen pixels (y up, (0,0) bottom-left), each
// widget anchored independently to a fraction of the screen. A world canvas hangs at its
// object's position and faces the camera; its widgets' offsets are pixels on that plane
// (x right, y up, (0,0) at the object), turned into world units by worldScale.
//
// Screen size is per world (kept by UiService); the client sets it each frame. A client
// whose window differs from referenceSize may set a scaled-down size (window / scale) and
// map pointer positions the same way, so the layout keeps its proportions.
class Canvas : public Component {
public:
    bool screenSpace = true;
    glm::vec2 referenceSize =
        UiService::kDefaultScreenSize;  // the screen the layout was authored for
    float worldScale = 0.01f;           // world units per pixel on a world canvas
    // A world canvas that must never be lost: drawn over the screen widgets, and shown
    // as an arrow at the screen's edge, pointing its way, while its object is off screen.
    bool keepOnScreen = false;

    // The screen size of the current world (World::Current()), the default without one;
    // setting it without a current world does nothing.
    static glm::vec2 ScreenSize();
    static void SetScreenSize(glm::vec2 size);
};

}  // namespace engine
