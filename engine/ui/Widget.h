#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Canvas;

// An axis-aligned rectangle in pixels.
struct PixelRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
};

// The rectangle of one interface element. Text, Image, Slider, Button and PointerArea on
// the same object use it for where they are.
//
// On a screen canvas (or with no canvas above it) every widget is placed on its own,
// never relative to a parent widget: its pivot sits at anchor × screen size + offset.
// Nesting only groups widgets for showing and hiding. On a world canvas the pivot sits at
// offset on the canvas plane and anchor is unused.
//
// Stacking: a higher sortOrder is on top; among equals, the one woken later (for a scene,
// the one later in the file) is on top. The client draws in that order and UiService hit-
// tests in reverse.
class Widget : public Component {
public:
    glm::vec2 anchor{0.5f, 0.5f};  // screen fractions, (0,0) bottom-left
    glm::vec2 offset{0.0f};        // pixels from the anchor to the pivot
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};  // fractions of size, (0,0) the bottom-left corner
    int sortOrder = 0;

    // Where the pivot is: screen pixels, or canvas-plane pixels on a world canvas.
    glm::vec2 ScreenPosition() const;
    // Moves the pivot there by changing offset (the anchor stays).
    void SetScreenPosition(glm::vec2 position);
    PixelRect ScreenRect() const;
    bool Contains(glm::vec2 position) const;

    // The nearest canvas at or above this object; null when there is none.
    Canvas* canvas() const;
    bool onWorldCanvas() const;
    // Stacking rank among the widgets of this world (see above).
    bool IsAbove(const Widget& other) const;

    void Awake() override;

private:
    uint64_t wakeOrder_ = 0;
};

}  // namespace engine
