/*
 * Caches each collider's world shape and enters or removes the collider in PhysicsWorld as it is
 * enabled, disabled or destroyed.
 */
#include "engine/physics/Collider.h"

#include "engine/SameBits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Shape.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Handed out once, so no two shapes worked out ever share a version.
uint64_t NextShapeVersion() {
    static uint64_t last = 0;
    return ++last;
}
}  // namespace

Bounds Collider::WorldBounds() const {
    return CachedWorldShape().bounds;
}

const detail::Shape& Collider::RefreshShape() const {
    ShapeCache& cache = shapeCache_;
    cache.shape = WorldShape();
    // A fresh version goes with every rework, even one that yields an identical shape.
    cache.version = NextShapeVersion();
    cache.poseVersion = transform().poseVersion();
    cache.center = center;
    cache.sizes = ShapeSizes();
    return cache.shape;
}

glm::vec3 Collider::WorldCenter(const Transform::WorldPose& pose) const {
    if (center == glm::vec3(0.0f)) {
        return pose.position();
    }
    // Scale, then rotation, then position: center (1, 0, 0) at scale 2, turned 90 degrees about y,
    // lands at (0, 0, -2) from the object.
    return pose.position() + pose.rotation * (center * pose.scale);
}

void Collider::OnEnable() {
    world().GetService<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* physics = world().FindService<PhysicsWorld>()) {
        physics->Unregister(*this);
    }
}

void Collider::OnDestroy() {
    // Does nothing more if already disabled, since Unregister returns on a negative slot.
    OnDisable();
}

}  // namespace engine
