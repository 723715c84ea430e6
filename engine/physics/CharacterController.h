#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// Walks its object: a solid standing capsule that slides along walls and falls onto the
// ground at y = 0. For triggers it is a solid capsule like any other collider (it is never
// a trigger itself). Its feet are at the object's origin by default.
class CharacterController : public Collider {
public:
    CharacterController();

    float radius = 0.5f;
    float height = 2.0f;

    // Moves by the horizontal part of `velocity` (its y is ignored) over this step's
    // deltaTime, plus the controller's own fall under gravity. Solid colliders of other
    // objects stop it and it slides along them. Returns the velocity achieved.
    glm::vec3 SimpleMove(const glm::vec3& velocity);

    // The last move's displacement over its time, on all three axes.
    const glm::vec3& velocity() const { return velocity_; }
    // Whether the last move ended standing on the ground.
    bool isGrounded() const { return grounded_; }

    detail::Shape WorldShape() const override;

protected:
    glm::vec3 ShapeSizes() const override;

private:
    glm::vec3 velocity_{0.0f};
    float fallSpeed_ = 0.0f;
    bool grounded_ = false;
};

}  // namespace engine
