#include "client/KeyboardSteering.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/scene/World.h"
#include "engine/ui/Ui.h"

namespace client {
namespace {

// The joystick's pointer area: on the object tagged "Joystick" or below or above it, else
// the widest pointer area on the screen.
engine::PointerArea* FindJoystickArea(const engine::World& world) {
    if (const engine::SceneObject* joystick = world.FindWithTag("Joystick")) {
        if (auto* area = joystick->GetComponentInChildren<engine::PointerArea>()) {
            return area;
        }
        if (auto* area = joystick->GetComponentInParent<engine::PointerArea>()) {
            return area;
        }
    }
    engine::PointerArea* widest = nullptr;
    float widestArea = 0.0f;
    for (engine::PointerArea* area : world.FindObjectsOfType<engine::PointerArea>()) {
        const auto* widget = area->GetComponent<engine::Widget>();
        if (area->enabled() && widget != nullptr) {
            const glm::vec2 size = widget->ScreenRect().size();
            if (size.x * size.y > widestArea) {
                widest = area;
                widestArea = size.x * size.y;
            }
        }
    }
    return widest;
}

// The joystick background: the biggest picture in the joystick's tree other than the
// touch area itself, shown or not (its visuals hide between touches).
const engine::Widget* FindBackground(const engine::PointerArea& area) {
    const engine::SceneObject* joystick = area.gameObject().world().FindWithTag("Joystick");
    const engine::SceneObject& root = joystick != nullptr ? *joystick : area.gameObject();
    const engine::Widget* best = nullptr;
    float bestSize = 0.0f;
    for (const engine::Image* image : root.GetComponentsInChildren<engine::Image>(true)) {
        const auto* widget = image->GetComponent<engine::Widget>();
        if (widget == nullptr || image->GetComponent<engine::PointerArea>() != nullptr) {
            continue;
        }
        const glm::vec2 size = widget->size;
        if (size.x * size.y > bestSize) {
            best = widget;
            bestSize = size.x * size.y;
        }
    }
    return best;
}

}  // namespace

void KeyboardSteering::Update(engine::World& world, glm::vec2 direction) {
    engine::UiService& ui = world.GetService<engine::UiService>();
    if (glm::dot(direction, direction) < 1e-6f) {
        Release(world);
        return;
    }
    if (!steering_ && (ui.pointerHeld() || !Begin(world))) {
        return;
    }
    if (!ui.pointerHeld()) {
        // The gesture was cancelled under us (its area hidden): start again next frame.
        steering_ = false;
        return;
    }
    // The pull is put on the pointer grid before it is added, so the joystick reads the
    // same pull wherever the window has put its resting place.
    last_ = rest_ + engine::UiService::OnPointerGrid(glm::normalize(direction) * reach_);
    ui.Drag(last_);
}

void KeyboardSteering::Release(engine::World& world) {
    if (!steering_) {
        return;
    }
    steering_ = false;
    engine::UiService& ui = world.GetService<engine::UiService>();
    if (ui.pointerHeld()) {
        ui.PointerUp(last_);
    }
}

bool KeyboardSteering::Begin(engine::World& world) {
    engine::PointerArea* area = FindJoystickArea(world);
    if (area == nullptr) {
        return false;
    }
    engine::UiService& ui = world.GetService<engine::UiService>();
    const auto* areaWidget = area->GetComponent<engine::Widget>();
    const engine::Widget* background = FindBackground(*area);
    rest_ = background != nullptr ? background->ScreenRect().center()
                                  : (areaWidget ? areaWidget->ScreenRect().center() : glm::vec2(0));
    reach_ = background != nullptr ? background->size.y : 0.0f;
    if (reach_ <= 0.0f) {
        reach_ = 0.2f * std::min(ui.screenSize().x, ui.screenSize().y);
    }
    if (ui.HitTest(rest_).area != area && areaWidget != nullptr) {
        rest_ = areaWidget->ScreenRect().center();
    }
    if (ui.HitTest(rest_).area != area) {
        return false;
    }
    rest_ = engine::UiService::OnPointerGrid(rest_);
    ui.PointerDown(rest_);
    last_ = rest_;
    steering_ = true;
    return true;
}

}  // namespace client
