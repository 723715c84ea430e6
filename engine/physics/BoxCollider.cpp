/*
 * Gives a box its world shape as an axis-aligned box, which Collider caches until the pose, center
 * or the size from ShapeSizes changes.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/data/Registry.h"
#include "engine/physics/detail/Shape.h"
#include "engine/scene/Transform.h"

namespace engine {

detail::Shape BoxCollider::WorldShape() const {
    const Transform::WorldPose& pose = transform().worldPose();
    // The absolute value keeps the half extents positive under a mirroring scale.
    const glm::vec3 half = glm::abs(size * pose.scale) * 0.5f;
    const glm::quat& rotation = pose.rotation;
    const glm::vec3 middle = WorldCenter(pose);
    if (rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        return detail::BoxShape(middle, half);
    }
    // The axis-aligned box around the turned one.
    const glm::mat3 turn = glm::mat3_cast(rotation);
    glm::vec3 reach(0.0f);
    // Column `axis` of turn is where that local axis points, so the absolute columns weighted by
    // half add up to the farthest corner: half (2, 1, 1) turned 90 degrees about y reaches (1, 1,
    // 2).
    for (int axis = 0; axis < 3; ++axis) {
        reach += glm::abs(turn[axis]) * half[axis];
    }
    return detail::BoxShape(middle, reach);
}

glm::vec3 BoxCollider::ShapeSizes() const {
    return size;
}

}  // namespace engine

using engine::BoxCollider;

PUMPWICK_COMPONENT(BoxCollider, [](auto& c) {
    c.field("isTrigger", &BoxCollider::isTrigger)
        .field("center", &BoxCollider::center)
        .field("category", &BoxCollider::category)
        .field("mask", &BoxCollider::mask)
        .field("size", &BoxCollider::size)
        .field("walkable", &BoxCollider::walkable);
});
