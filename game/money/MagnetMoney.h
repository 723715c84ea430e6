#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

// A bill paid into a station: it flies from the avatar to the station and vanishes. The
// money has already left the wallet when it is created.
class MagnetMoney : public engine::Component {
public:
    int moneyToGive = 0;
    engine::Ref<engine::SceneObject> objectToFollow;
    float followSpeed = 1.0f;
    glm::vec3 followPointOffset{0.0f};
    engine::Ref<engine::Rigidbody> rb;
    float time = 0.0f;

    void Initiate(engine::SceneObject* obj) { objectToFollow = obj; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void ShrinkOffset(float dt);
};
