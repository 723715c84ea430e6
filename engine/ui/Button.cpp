/*
 * Lists a button with its world's UiService from waking until destruction, and turns a press into
 * a call of onClick.
 */
#include "engine/ui/Button.h"

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/UiService.h"

namespace engine {

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

void Button::Awake() {
    world().GetService<UiService>().Add(this);
}

void Button::OnDisable() {
    pressed_ = false;
}

void Button::OnDestroy() {
    // FindService is used because GetService would create the service just to remove a button from
    // it.
    if (UiService* ui = world().FindService<UiService>()) {
        ui->Remove(this);
    }
}

}  // namespace engine

using engine::Button;
PUMPWICK_COMPONENT(Button, [](auto& c) {
    c.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .op("Press", &Button::Press);
});
