#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class ClientTiredness;

// The avatar's punch trigger; touching a tired figure plays the avatar's punch feedback.
class PlayerBully : public engine::Component {
public:
    float deathAnimationDuration = 0.0f;
    engine::Ref<ClientTiredness> level;
    engine::Ref<engine::Rigidbody> rb;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
