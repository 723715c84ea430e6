#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"
#include "engine/scene/Service.h"

namespace engine {

class Button;
class Image;
class PointerArea;
class Widget;

// What a pointer position lands on: a button, else a pointer area, else nothing.
struct UiHit {
    Button* button = nullptr;
    PointerArea* area = nullptr;

    explicit operator bool() const { return button != nullptr || area != nullptr; }
};

// The interface of one world: its screen size and the routing of a single pointer, so
// the client and the autopilot drive widgets the same way.
//
// Hit testing looks only at screen-canvas widgets whose object is active and whose
// component is enabled. Buttons win over pointer areas wherever they overlap; among
// buttons, and among pointer areas, the topmost wins (Widget explains stacking). An
// Image with raycastTarget above a pointer area hides that area from the pointer.
//
// A down on a button presses it; the press goes through on an up inside it. A down on a
// pointer area captures it: drags and the up go to it wherever the pointer is, for as
// long as it stays active.
class UiService : public Service {
public:
    static constexpr glm::vec2 kDefaultScreenSize{540.0f, 960.0f};

    explicit UiService(World& world) : Service(world) {}

    glm::vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(glm::vec2 size);

    UiHit HitTest(glm::vec2 position) const;

    // Positions are taken on a grid of 1/64 interface pixel, so a recording holds exactly
    // what the game saw.
    static glm::vec2 OnPointerGrid(glm::vec2 position);

    // Returns whether a button or pointer area caught the pointer.
    bool PointerDown(glm::vec2 position);
    void Drag(glm::vec2 position);
    // Returns whether a button's press went through.
    bool PointerUp(glm::vec2 position);
    // A second pointer's tap, down and up on the same button while the first pointer is
    // held: presses that button and leaves the first pointer's gesture alone. Returns
    // whether a press went through.
    bool Tap(glm::vec2 position);

    bool pointerHeld() const { return held_; }
    Button* pressedButton() const { return pressed_.get(); }
    PointerArea* capturedArea() const { return captured_.get(); }

private:
    friend class Button;
    friend class Image;
    friend class PointerArea;
    friend class Widget;

    uint64_t NextWakeOrder() { return nextWakeOrder_++; }
    void CancelGesture();
    void Add(Button* button);
    void Add(PointerArea* area);
    void Add(Image* image);
    void Remove(Button* button);
    void Remove(PointerArea* area);
    void Remove(Image* image);

    glm::vec2 screenSize_ = kDefaultScreenSize;
    uint64_t nextWakeOrder_ = 1;
    std::vector<Button*> buttons_;
    std::vector<PointerArea*> areas_;
    std::vector<Image*> images_;
    Ref<Button> pressed_;
    Ref<PointerArea> captured_;
    glm::vec2 lastPosition_{0.0f};
    bool held_ = false;
};

}  // namespace engine
