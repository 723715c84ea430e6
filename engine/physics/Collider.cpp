#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Shape.h"
#include "engine/scene/World.h"

namespace engine {

Bounds Collider::WorldBounds() const {
    return WorldShape().bounds;
}

glm::vec3 Collider::WorldCenter(const Transform::WorldPose& pose) const {
    if (center == glm::vec3(0.0f)) {
        return pose.position();
    }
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
    OnDisable();
}

}  // namespace engine
