/*
 * Turns a ball's radius and its object's world pose into the shape the overlap tests use, and
 * gives its fields their registered names.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/data/Registry.h"
#include "engine/physics/detail/Shape.h"
#include "engine/scene/Transform.h"

namespace engine {

detail::Shape SphereCollider::WorldShape() const {
    const Transform::WorldPose& pose = transform().worldPose();
    // A mirrored object has negative scale; its size is what counts, so radius 0.5 at scale (-2,
    // 1, 1) becomes 1.
    const glm::vec3 scale = glm::abs(pose.scale);
    return detail::SphereShape(WorldCenter(pose), radius * std::max({scale.x, scale.y, scale.z}));
}

glm::vec3 SphereCollider::ShapeSizes() const {
    return glm::vec3(radius, 0.0f, 0.0f);
}

}  // namespace engine

using engine::SphereCollider;

PUMPWICK_COMPONENT(SphereCollider, [](auto& c) {
    c.field("isTrigger", &SphereCollider::isTrigger)
        .field("center", &SphereCollider::center)
        .field("category", &SphereCollider::category)
        .field("mask", &SphereCollider::mask)
        .field("radius", &SphereCollider::radius);
});
