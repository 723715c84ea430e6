/*
 * Hands the positions sent by the UiService to the bound calls and tracks whether a gesture is
 * under way.
 */
#include "engine/ui/PointerArea.h"

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/UiService.h"

namespace engine {

void PointerArea::PointerDown(glm::vec2 position) {
    held_ = true;
    onDown.Invoke(CallArg(position));
}

void PointerArea::Drag(glm::vec2 position) {
    onDrag.Invoke(CallArg(position));
}

void PointerArea::PointerUp(glm::vec2 position) {
    // Cleared before the call, so a handler that reads held() finds the gesture already over.
    held_ = false;
    onUp.Invoke(CallArg(position));
}

void PointerArea::Awake() {
    world().GetService<UiService>().Add(this);
}

// Hiding ends the gesture; the area hears no up for it.
void PointerArea::OnDisable() {
    // The service sends no up to an inactive area, so without this it would stay held.
    held_ = false;
}

void PointerArea::OnDestroy() {
    if (UiService* ui = world().FindService<UiService>()) {
        ui->Remove(this);
    }
}

}  // namespace engine

using engine::PointerArea;
PUMPWICK_COMPONENT(PointerArea, [](auto& c) {
    c.field("onDown", &PointerArea::onDown)
        .field("onDrag", &PointerArea::onDrag)
        .field("onUp", &PointerArea::onUp);
});
