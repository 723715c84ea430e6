#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/physics/Bounds.h"
#include "engine/scene/Service.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// The world's colliders and bodies (get it with world.GetService<PhysicsWorld>()). Each
// physics step integrates the bodies, then finds the overlapping pairs in which at least
// one collider is a trigger and sends OnTriggerEnter / Stay / Exit to every component of
// both objects (disabled ones too, so a volume can switch a behaviour on), each handed the
// other collider. Colliders and bodies join and leave on their own as they are enabled and
// disabled.
class PhysicsWorld : public Service {
public:
    static constexpr float kGravity = -9.81f;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    void PhysicsStep(float dt) override;

    // Every collider enabled on an active object. The visitor must not enable or disable
    // colliders.
    void ForEachCollider(const std::function<void(Collider&)>& visit) const;
    size_t colliderCount() const;
    // Pairs overlapping after the last step (each trigger pair counted once).
    size_t overlapCount() const;

    // Seen from above: moves a circle of `radius` at (x, z) `start` by `move`, stopped by the
    // solid colliders of other objects that reach between heights `bottom` and `top`, and
    // sliding along them. Floors (walkable boxes) never stop it. Returns where it ends.
    glm::vec2 SlideCircle(const SceneObject& mover, const glm::vec2& start, const glm::vec2& move,
                          float radius, float bottom, float top);

private:
    friend class Collider;
    friend class Rigidbody;
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
