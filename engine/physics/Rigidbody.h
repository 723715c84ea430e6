#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

// Moves its object by velocity each physics step: gravity, drag, pushes, and a ground
// plane at y = 0 that its lowest point (its colliders' bottom, else its origin) rests on.
// A kinematic body is moved by its transform alone. A body slower than a millimetre a
// second with nothing pushing it comes to rest, and one at rest where the last step left
// it is not moved or checked again until something does.
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;
    bool useGravity = true;
    bool isKinematic = false;
    glm::vec3 velocity{0.0f};

    // A continuous push: gathered and applied over the next physics step (v += f/m·dt).
    void AddForce(const glm::vec3& force);
    // A blow: changes velocity at once (v += j/m).
    void AddImpulse(const glm::vec3& impulse);

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    void Integrate(float dt);
    float InverseMass() const;
    float LowestPoint() const;

    glm::vec3 force_{0.0f};
    int slot_ = -1;
    bool settled_ = false;
    glm::vec3 settledAt_{0.0f};
    uint64_t settledPose_ = 0;  // the pose's version when it settled
};

}  // namespace engine
