/*
 * Turns pointer input into presses of buttons and calls to pointer areas. A down picks a control
 * by hit test and holds it until the up, so later drags go to that control wherever the pointer
 * moves. Down, drag, up and tap positions are first put on a grid and shown to the world's
 * observer, so a recording gets the same numbers the controls do. The lists hold plain pointers,
 * so a control must be removed before it is gone.
 */
#include "engine/ui/UiService.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "engine/scene/WorldObserver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerArea.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

// The widget placing a control, when the control can take the pointer at that position.
const Widget* WidgetUnder(const Component& control, glm::vec2 position) {
    if (!control.isActiveAndEnabled()) {
        return nullptr;
    }
    const Widget* widget = control.GetComponent<Widget>();
    // Widgets on a world canvas are passed over, since their offsets are not screen pixels.
    if (widget == nullptr || !widget->enabled() || widget->onWorldCanvas() ||
        !widget->Contains(position)) {
        return nullptr;
    }
    return widget;
}

template <class T>
T* Topmost(const std::vector<T*>& controls, glm::vec2 position, const Widget** topWidget) {
    T* top = nullptr;
    *topWidget = nullptr;
    for (T* control : controls) {
        const Widget* widget = WidgetUnder(*control, position);
        // The first candidate found stays on top until a later one's widget reports being above
        // it.
        if (widget != nullptr && (*topWidget == nullptr || widget->IsAbove(**topWidget))) {
            top = control;
            *topWidget = widget;
        }
    }
    return top;
}

// A power of two, so the division adds no rounding: 10.3 * 64 = 659.2 rounds to 659, which gives
// exactly 10.296875.
constexpr float kPointerGrid = 64.0f;

// Tells the world's observer, if any, of a pointer event, on the grid.
glm::vec2 Observe(World& world, PointerPhase phase, glm::vec2 position) {
    // Done with or without an observer, so a recorded run behaves like an unrecorded one.
    position = UiService::OnPointerGrid(position);
    if (WorldObserver* observer = world.observer()) {
        observer->OnPointer(phase, position);
    }
    return position;
}

// Keeps the order of the remaining items; an item not in the list changes nothing.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void UiService::SetScreenSize(glm::vec2 size) {
    // The client may set the size every frame; the observer hears only changes.
    if (size == screenSize_) {
        return;
    }
    screenSize_ = size;
    if (WorldObserver* observer = world().observer()) {
        observer->OnScreenSize(size);
    }
}

glm::vec2 UiService::OnPointerGrid(glm::vec2 position) {
    return glm::vec2(std::round(position.x * kPointerGrid), std::round(position.y * kPointerGrid)) /
           kPointerGrid;
}

UiHit UiService::HitTest(glm::vec2 position) const {
    UiHit hit;
    const Widget* widget = nullptr;
    // Buttons are tried first, so one under the pointer wins over any area or image, whatever is
    // drawn on top.
    if ((hit.button = Topmost(buttons_, position, &widget)) != nullptr) {
        return hit;
    }
    PointerArea* area = Topmost(areas_, position, &widget);
    if (area == nullptr) {
        return hit;
    }
    for (const Image* image : images_) {
        if (!image->raycastTarget) {
            continue;
        }
        const Widget* cover = WidgetUnder(*image, position);
        // Only an image above the chosen area blocks it; one behind it does not.
        if (cover != nullptr && cover->IsAbove(*widget)) {
            return hit;
        }
    }
    hit.area = area;
    return hit;
}

bool UiService::PointerDown(glm::vec2 position) {
    position = Observe(world(), PointerPhase::Down, position);
    if (held_) {
        CancelGesture();
    }
    held_ = true;
    lastPosition_ = position;
    const UiHit hit = HitTest(position);
    if (hit.button != nullptr) {
        pressed_.reset(hit.button);
        hit.button->SetPressed(true);
    } else if (hit.area != nullptr) {
        captured_.reset(hit.area);
        hit.area->PointerDown(position);
    }
    return static_cast<bool>(hit);
}

void UiService::Drag(glm::vec2 position) {
    position = Observe(world(), PointerPhase::Drag, position);
    if (!held_) {
        return;
    }
    lastPosition_ = position;
    if (Button* button = pressed_.get()) {
        // Sliding off the button drops the pressed look and sliding back restores it, while the
        // button stays held.
        button->SetPressed(WidgetUnder(*button, position) != nullptr);
    }
    PointerArea* area = captured_.get();
    if (area != nullptr && area->isActiveAndEnabled()) {
        area->Drag(position);
    }
}

bool UiService::PointerUp(glm::vec2 position) {
    position = Observe(world(), PointerPhase::Up, position);
    // Without an open gesture, the up has been observed but reaches no control.
    if (!held_) {
        return false;
    }
    held_ = false;
    lastPosition_ = position;
    // Cleared before calling out, so a handler may start a new gesture.
    Button* button = pressed_.get();
    PointerArea* area = captured_.get();
    pressed_.reset();
    captured_.reset();
    if (area != nullptr && area->isActiveAndEnabled()) {
        area->PointerUp(position);
    }
    if (button == nullptr) {
        return false;
    }
    button->SetPressed(false);
    // The click counts only when released over the button, even if the pointer left and came back;
    // Press still refuses one that is not interactable.
    return WidgetUnder(*button, position) != nullptr && button->Press();
}

bool UiService::Tap(glm::vec2 position) {
    position = Observe(world(), PointerPhase::Tap, position);
    // The held gesture's state is not touched here, and a tap that lands on an area does nothing.
    Button* button = HitTest(position).button;
    return button != nullptr && button->Press();
}

// A down that arrives before the last gesture's up: the captured area hears its up where
// the pointer was last seen, and the held button lets go without clicking.
void UiService::CancelGesture() {
    held_ = false;
    Button* button = pressed_.get();
    PointerArea* area = captured_.get();
    // Cleared before the area's up is sent, so its handler finds no gesture in progress.
    pressed_.reset();
    captured_.reset();
    if (button != nullptr) {
        button->SetPressed(false);
    }
    if (area != nullptr && area->isActiveAndEnabled()) {
        area->PointerUp(lastPosition_);
    }
}

void UiService::Add(Button* button) {
    buttons_.push_back(button);
}
void UiService::Add(PointerArea* area) {
    areas_.push_back(area);
}
void UiService::Add(Image* image) {
    images_.push_back(image);
}
void UiService::Remove(Button* button) {
    Erase(buttons_, button);
}
void UiService::Remove(PointerArea* area) {
    Erase(areas_, area);
}
void UiService::Remove(Image* image) {
    Erase(images_, image);
}

}  // namespace engine
