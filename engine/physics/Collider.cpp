#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Shape.h"
#include "engine/scene/World.h"

namespace engine {

Bounds Collider::WorldBounds() const {
    return WorldShape().bounds;
}

glm::vec3 Collider::WorldCenter(const glm::vec3& lossyScale) const {
    if (center == glm::vec3(0.0f)) {
        return transform().position();
    }
    return WorldCenter(lossyScale, transform().rotation());
}

glm::vec3 Collider::WorldCenter(const glm::vec3& lossyScale, const glm::quat& rotation) const {
    const Transform& t = transform();
    if (center == glm::vec3(0.0f)) {
        return t.position();
    }
    return t.position() + rotation * (center * lossyScale);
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
