#include "sim/AvatarDriver.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/GroundDistance.h"
#include "engine/nav/NavigationService.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerArea.h"
#include "engine/ui/UiService.h"
#include "engine/ui/Widget.h"
#include "game/core/PlayerBehaviour.h"
#include "game/player/Joystick_Inputs.h"

namespace {

using engine::DistanceXZ;

// A corner counts as passed this close; the avatar's capsule is wider than this.
constexpr float kCornerReach = 0.35f;
// Within this distance of the goal the finger eases off, so the avatar stops on small pads.
constexpr float kEaseDistance = 0.8f;
constexpr float kSlowest = 0.25f;
// Drag past the rim: the joystick reads full deflection.
constexpr float kFullDeflection = 1.25f;
constexpr float kReplanMove = 0.75f;
constexpr double kReplanSeconds = 1.5;
// No progress over this window while steering means a wall the mesh does not know.
constexpr double kProgressWindow = 1.0;
constexpr float kProgressNeeded = 0.3f;
constexpr double kSidestepSeconds = 0.6;
constexpr float kDefaultRadius = 60.0f;

// Points of a widget's rectangle worth trying for a tap: the centre first.
std::vector<glm::vec2> TapPoints(const engine::PixelRect& rect) {
    const glm::vec2 c = rect.center();
    const glm::vec2 q = rect.size() * 0.3f;
    return {c, c + glm::vec2(-q.x, 0), c + glm::vec2(q.x, 0), c + glm::vec2(0, -q.y),
            c + glm::vec2(0, q.y)};
}

}  // namespace

AvatarDriver::AvatarDriver(engine::World& world) : world_(world) {
    corners_.reserve(64);
}

bool AvatarDriver::Bind() {
    avatar_.reset();
    joystick_.reset();
    touchArea_.reset();
    corners_.clear();
    plannedAt_ = -1.0;
    if (PlayerBehaviour* hub = PlayerBehaviour::Instance()) {
        avatar_.reset(&hub->gameObject());
    }
    if (engine::SceneObject* pad = world_.FindWithTag("Joystick")) {
        joystick_.reset(pad->GetComponent<Joystick_Inputs>());
    }
    if (Joystick_Inputs* joystick = joystick_.get()) {
        for (const auto& object : world_.objects()) {
            for (engine::PointerArea* area : object->GetComponents<engine::PointerArea>()) {
                if (area->onDown.target() == joystick) {
                    touchArea_.reset(area);
                }
            }
        }
    }
    return bound();
}

bool AvatarDriver::bound() const {
    return avatar_.get() != nullptr && joystick_.get() != nullptr && touchArea_.get() != nullptr;
}

glm::vec3 AvatarDriver::avatarPosition() const {
    const engine::SceneObject* avatar = avatar_.get();
    return avatar != nullptr ? avatar->transform().position() : glm::vec3(0.0f);
}

bool AvatarDriver::WalkTo(const glm::vec3& target, float reach) {
    if (!bound()) {
        return false;
    }
    const glm::vec3 at = avatarPosition();
    const float left = DistanceXZ(at, target);
    if (left <= reach) {
        Release();
        return true;
    }
    const double now = world_.time().time;
    if (plannedAt_ < 0.0 || DistanceXZ(plannedFor_, target) > kReplanMove ||
        now - plannedAt_ > kReplanSeconds) {
        Plan(target);
    }
    WatchProgress(at);
    if (now < sidestepUntil_) {
        Push(sidestep_, 1.0f);
        return false;
    }
    const glm::vec3 waypoint = NextWaypoint(at, target);
    glm::vec2 direction(waypoint.x - at.x, waypoint.z - at.z);
    const float length = glm::length(direction);
    if (length < 1e-4f) {
        Release();
        return false;
    }
    const float strength = std::clamp(left / kEaseDistance, kSlowest, 1.0f);
    Push(direction / length, strength);
    return false;
}

void AvatarDriver::Release() {
    engine::UiService& ui = world_.GetService<engine::UiService>();
    engine::PointerArea* area = touchArea_.get();
    if (area != nullptr && ui.capturedArea() == area) {
        ui.PointerUp(touchPoint_);
    }
    progressSince_ = world_.time().time;
}

bool AvatarDriver::Tap(engine::Button& button) {
    if (!button.isActiveAndEnabled() || !button.interactable) {
        return false;
    }
    engine::UiService& ui = world_.GetService<engine::UiService>();
    const engine::Widget* widget = button.GetComponent<engine::Widget>();
    if (widget != nullptr && !widget->onWorldCanvas()) {
        for (const glm::vec2& spot : TapPoints(widget->ScreenRect())) {
            const glm::vec2 point = engine::UiService::OnPointerGrid(spot);
            if (ui.HitTest(point).button == &button) {
                ui.PointerDown(point);
                return ui.PointerUp(point);
            }
        }
    }
    ++directPresses_;
    return button.Press();
}

void AvatarDriver::Plan(const glm::vec3& target) {
    const glm::vec3 at = avatarPosition();
    engine::NavigationService& navigation = world_.GetService<engine::NavigationService>();
    if (!navigation.FindPath(at, target, &corners_)) {
        corners_.clear();
    }
    nextCorner_ = 0;
    plannedFor_ = target;
    plannedAt_ = world_.time().time;
}

// The corner to head for; past the mesh's last corner, the target itself (a client on
// its machine or a pad by a wall may stand just off the mesh).
glm::vec3 AvatarDriver::NextWaypoint(const glm::vec3& at, const glm::vec3& target) {
    while (nextCorner_ < corners_.size() && DistanceXZ(at, corners_[nextCorner_]) < kCornerReach) {
        ++nextCorner_;
    }
    return nextCorner_ < corners_.size() ? corners_[nextCorner_] : target;
}

void AvatarDriver::Push(glm::vec2 direction, float strength) {
    engine::UiService& ui = world_.GetService<engine::UiService>();
    if (ui.capturedArea() != touchArea_.get() && !TouchDown()) {
        return;
    }
    const Joystick_Inputs* joystick = joystick_.get();
    const float radius = joystick != nullptr && joystick->joystickRadius > 0.0f
                             ? joystick->joystickRadius
                             : kDefaultRadius;
    // Screen right is world +x and screen up is world +z. The pull is put on the pointer
    // grid before it is added to the touch point (on the grid too), so the joystick reads
    // exactly this pull wherever the screen's size has put the touch.
    const float reach = strength >= 1.0f ? kFullDeflection : strength;
    ui.Drag(touchPoint_ + engine::UiService::OnPointerGrid(direction * radius * reach));
}

// The finger lands where the interface gives the touch to the joystick's area (an open
// panel may cover part of it).
bool AvatarDriver::TouchDown() {
    engine::PointerArea* area = touchArea_.get();
    const engine::Widget* widget = area != nullptr ? area->GetComponent<engine::Widget>() : nullptr;
    if (widget == nullptr) {
        return false;
    }
    engine::UiService& ui = world_.GetService<engine::UiService>();
    const engine::PixelRect rect = widget->ScreenRect();
    for (float fy : {0.25f, 0.15f, 0.4f, 0.6f}) {
        for (float fx : {0.5f, 0.3f, 0.7f}) {
            const glm::vec2 point =
                engine::UiService::OnPointerGrid(rect.min + rect.size() * glm::vec2(fx, fy));
            if (ui.HitTest(point).area == area) {
                touchPoint_ = point;
                ui.PointerDown(point);
                return ui.capturedArea() == area;
            }
        }
    }
    return false;
}

// Walking into a wall the mesh does not know (a room shown after the mesh was built)
// leaves the avatar in place; a short step to one side, alternating, gets it round.
void AvatarDriver::WatchProgress(const glm::vec3& at) {
    const double now = world_.time().time;
    if (now < sidestepUntil_) {
        return;
    }
    if (DistanceXZ(at, progressAnchor_) >= kProgressNeeded) {
        progressAnchor_ = at;
        progressSince_ = now;
        return;
    }
    if (now - progressSince_ < kProgressWindow) {
        return;
    }
    const glm::vec3 waypoint = NextWaypoint(at, plannedFor_);
    glm::vec2 heading(waypoint.x - at.x, waypoint.z - at.z);
    if (glm::length(heading) < 1e-4f) {
        heading = glm::vec2(1.0f, 0.0f);
    }
    heading = glm::normalize(heading);
    sidestep_ = glm::vec2(-heading.y, heading.x) * static_cast<float>(sidestepSide_);
    sidestepSide_ = -sidestepSide_;
    sidestepUntil_ = now + kSidestepSeconds;
    progressAnchor_ = at;
    progressSince_ = now + kSidestepSeconds;
    plannedAt_ = -1.0;
    ++unstickManoeuvres_;
}
