#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

namespace engine {
class Button;
class PointerArea;
class SceneObject;
class World;
}  // namespace engine

class Joystick_Inputs;

// The autopilot's hands. It works the joystick and the buttons through the world's
// interface exactly as a finger does (pointer down, drags, up at widget positions), and
// steers the joystick along a route planned over the navigation mesh.
class AvatarDriver {
public:
    explicit AvatarDriver(engine::World& world);

    // Finds the avatar, the joystick and its touch area in the scene now loaded; false
    // while one of them is missing.
    bool Bind();
    bool bound() const;
    glm::vec3 avatarPosition() const;

    // Steers one frame toward target (call every frame). True once the avatar stands
    // within reach of it on the floor plane; the finger is then lifted.
    bool WalkTo(const glm::vec3& target, float reach);
    // Lifts the finger off the joystick.
    void Release();
    // A tap on the button at its widget: a pointer down and up where the interface finds
    // this button on top. A button the pointer cannot reach (none on top at any point of
    // it, or not on the screen canvas) is pressed directly, and counted.
    bool Tap(engine::Button& button);

    int directPresses() const { return directPresses_; }
    int unstickManoeuvres() const { return unstickManoeuvres_; }

private:
    void Plan(const glm::vec3& target);
    glm::vec3 NextWaypoint(const glm::vec3& at, const glm::vec3& target);
    void Push(glm::vec2 direction, float strength);
    bool TouchDown();
    void WatchProgress(const glm::vec3& at);

    engine::World& world_;
    engine::Ref<engine::SceneObject> avatar_;
    engine::Ref<Joystick_Inputs> joystick_;
    engine::Ref<engine::PointerArea> touchArea_;
    glm::vec2 touchPoint_{0.0f};

    std::vector<glm::vec3> corners_;
    size_t nextCorner_ = 0;
    glm::vec3 plannedFor_{0.0f};
    double plannedAt_ = -1.0;

    glm::vec3 progressAnchor_{0.0f};
    double progressSince_ = 0.0;
    double sidestepUntil_ = -1.0;
    glm::vec2 sidestep_{0.0f};
    int sidestepSide_ = 1;

    int directPresses_ = 0;
    int unstickManoeuvres_ = 0;
};
