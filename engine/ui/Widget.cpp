/*
 * Turns a widget's anchor, offset, pivot and size into pixels, and ranks widgets for stacking.
 * Nothing is cached: ScreenPosition feeds ScreenRect, which feeds Contains, so a changed field or
 * screen size counts from the next query on.
 */
#include "engine/ui/Widget.h"

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiService.h"

namespace engine {

glm::vec2 Widget::ScreenPosition() const {
    if (onWorldCanvas()) {
        return offset;
    }
    return anchor * world().GetService<UiService>().screenSize() + offset;
}

void Widget::SetScreenPosition(glm::vec2 position) {
    if (onWorldCanvas()) {
        offset = position;
        return;
    }
    // With anchor 0.5 on a screen 540 wide, a target x of 300 is stored as offset 30; after a
    // resize the widget keeps that distance from its anchor, not its old pixel.
    offset = position - anchor * world().GetService<UiService>().screenSize();
}

PixelRect Widget::ScreenRect() const {
    PixelRect rect;
    rect.min = ScreenPosition() - pivot * size;
    rect.max = rect.min + size;
    return rect;
}

bool Widget::Contains(glm::vec2 position) const {
    return ScreenRect().Contains(position);
}

Canvas* Widget::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

bool Widget::onWorldCanvas() const {
    const Canvas* found = canvas();
    return found != nullptr && !found->screenSpace;
}

bool Widget::IsAbove(const Widget& other) const {
    if (sortOrder != other.sortOrder) {
        return sortOrder > other.sortOrder;
    }
    // Strictly greater, so a widget is never above itself.
    return wakeOrder_ > other.wakeOrder_;
}

void Widget::Awake() {
    wakeOrder_ = world().GetService<UiService>().NextWakeOrder();
}

}  // namespace engine

using engine::Widget;
PUMPWICK_COMPONENT(Widget, [](auto& c) {
    c.field("anchor", &Widget::anchor)
        .field("offset", &Widget::offset)
        .field("size", &Widget::size)
        .field("pivot", &Widget::pivot)
        .field("sortOrder", &Widget::sortOrder);
});
