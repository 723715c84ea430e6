/*
 * Gives a capsule its world shape from the pose's position and scale, using the rotation only to
 * place an offset center.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/data/Registry.h"
#include "engine/physics/detail/Shape.h"
#include "engine/scene/Transform.h"

namespace engine {

detail::Shape CapsuleCollider::WorldShape() const {
    const Transform::WorldPose& pose = transform().worldPose();
    const glm::vec3 scale = glm::abs(pose.scale);
    // With radius 0.5, height 2 and scale (2, 3, -4), this gives radius 2 and height 6.
    return detail::CapsuleShape(WorldCenter(pose), radius * std::max(scale.x, scale.z),
                                height * scale.y);
}

glm::vec3 CapsuleCollider::ShapeSizes() const {
    // A new field that changes WorldShape must be added here too, or the cached shape goes stale.
    return glm::vec3(radius, height, 0.0f);
}

}  // namespace engine

using engine::CapsuleCollider;

PUMPWICK_COMPONENT(CapsuleCollider, [](auto& c) {
    c.field("isTrigger", &CapsuleCollider::isTrigger)
        .field("center", &CapsuleCollider::center)
        .field("category", &CapsuleCollider::category)
        .field("mask", &CapsuleCollider::mask)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height);
});
