/*
 * Walks a capsule one step at a time: the fall is settled against y = 0 first, then PhysicsWorld
 * slides the circle horizontally at that new height, and the position is written once at the end.
 * The fall speed carries over between calls, so a second SimpleMove in the same step would add
 * gravity twice.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/data/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Shape.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Anything whose top is this close above the feet is stepped over rather than walked into,
// so floors, mats and thresholds never hold a walker.
constexpr float kStepHeight = 0.3f;
}  // namespace

CharacterController::CharacterController() {
    center = glm::vec3(0.0f, 1.0f, 0.0f);
}

detail::Shape CharacterController::WorldShape() const {
    const Transform::WorldPose& pose = transform().worldPose();
    const glm::vec3 scale = glm::abs(pose.scale);
    return detail::CapsuleShape(WorldCenter(pose), radius * std::max(scale.x, scale.z),
                                height * scale.y);
}

glm::vec3 CharacterController::ShapeSizes() const {
    return glm::vec3(radius, height, 0.0f);
}

glm::vec3 CharacterController::SimpleMove(const glm::vec3& wanted) {
    const float dt = time().deltaTime;
    if (dt <= 0.0f) {
        velocity_ = glm::vec3(0.0f);
        return velocity_;
    }
    Transform& t = transform();
    const glm::vec3 start = t.position();
    const detail::Shape body = WorldShape();
    // Offset of the feet from the origin; it holds for `end` too, as the move neither turns nor
    // scales the object.
    const float feet = body.bounds.min.y - start.y;

    glm::vec3 end = start;
    fallSpeed_ += PhysicsWorld::kGravity * dt;
    end.y += fallSpeed_ * dt;
    grounded_ = end.y + feet <= 0.0f;
    // Clearing the fall speed keeps it from building up while standing.
    if (grounded_) {
        end.y = -feet;
        fallSpeed_ = 0.0f;
    }

    const glm::vec2 move(wanted.x * dt, wanted.z * dt);
    const float rise = end.y - start.y;
    // The height band starts kStepHeight above the feet, so a box topping out 0.2 above them is
    // passed, without lifting the walker.
    const glm::vec2 slid = world().GetService<PhysicsWorld>().SlideCircle(
        gameObject(), glm::vec2(start.x, start.z), move, body.radius,
        body.bounds.min.y + rise + kStepHeight, body.bounds.max.y + rise);
    end.x = slid.x;
    end.z = slid.y;

    t.SetPosition(end);
    // Taken from the actual displacement, so a blocked walker reports less than it wanted.
    velocity_ = (end - start) / dt;
    return velocity_;
}

}  // namespace engine

using engine::CharacterController;

PUMPWICK_COMPONENT(CharacterController, [](auto& c) {
    c.field("center", &CharacterController::center)
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height);
});
