#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// A mass of zero would fling the body to infinity at the first push.
constexpr float kMinMass = 1e-4f;
// Drag alone only ever divides a speed; below this a body without a push stops (a stack
// of bills would otherwise creep by micrometres, and then in denormals, for half a minute).
constexpr float kRestSpeed = 1e-3f;
}  // namespace

void Rigidbody::AddForce(const glm::vec3& force) {
    force_ += force;
}

void Rigidbody::AddImpulse(const glm::vec3& impulse) {
    velocity += impulse * InverseMass();
}

void Rigidbody::OnEnable() {
    world().GetService<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* physics = world().FindService<PhysicsWorld>()) {
        physics->Unregister(*this);
    }
}

float Rigidbody::InverseMass() const {
    return 1.0f / std::max(mass, kMinMass);
}

void Rigidbody::Integrate(float dt) {
    const glm::vec3 push = force_;
    force_ = glm::vec3(0.0f);
    if (isKinematic) {
        return;
    }
    velocity += push * InverseMass() * dt;
    if (useGravity) {
        velocity.y += PhysicsWorld::kGravity * dt;
    }
    velocity *= 1.0f / (1.0f + std::max(drag, 0.0f) * dt);
    if (push == glm::vec3(0.0f) && glm::dot(velocity, velocity) < kRestSpeed * kRestSpeed) {
        velocity = glm::vec3(0.0f);
    }

    Transform& t = transform();
    const bool still = velocity == glm::vec3(0.0f) && settled_;
    // A pose unchanged since it settled is still where it settled, without working it out.
    if (still && t.poseVersion() == settledPose_) {
        return;
    }
    const glm::vec3 start = t.position();
    if (still && start == settledAt_) {
        return;
    }
    glm::vec3 position = start + velocity * dt;
    t.SetPosition(position);
    const float sunk = LowestPoint();
    if (sunk < 0.0f) {
        position.y -= sunk;
        t.SetPosition(position);
        velocity.y = std::max(velocity.y, 0.0f);
    }
    settled_ = true;
    settledAt_ = t.position();
    settledPose_ = t.poseVersion();
}

float Rigidbody::LowestPoint() const {
    bool found = false;
    float lowest = 0.0f;
    for (const auto& component : gameObject().components()) {
        const auto* collider = dynamic_cast<const Collider*>(component.get());
        if (collider != nullptr && collider->isActiveAndEnabled()) {
            const float bottom = collider->WorldBounds().min.y;
            lowest = found ? std::min(lowest, bottom) : bottom;
            found = true;
        }
    }
    return found ? lowest : transform().position().y;
}

}  // namespace engine

using engine::Rigidbody;

PUMPWICK_COMPONENT(Rigidbody, [](auto& c) {
    c.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("velocity", &Rigidbody::velocity);
});
