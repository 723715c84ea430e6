#pragma once

#include <glm/vec3.hpp>

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class Client;
class GymEquipment;

// A bill a client earned at an equipment: touching it credits the wallet once, then the
// bill is pulled to the avatar for a moment and removed.
class MoneyCollectible : public engine::Component {
public:
    // Qualified names: the accessors below carry the classes' own names.
    engine::Ref<::GymEquipment> gymEquipment;
    engine::Ref<::Client> client;
    int moneyToGive = 0;
    engine::Ref<engine::SceneObject> destroyGraphic;
    float followSpeed = 1.0f;
    glm::vec3 followPointOffset{0.0f};
    engine::Ref<engine::SceneObject> turnOffWhenFollowingPlayer;
    float timeBeforeSelfDestruct = 0.0f;
    bool collected = false;
    engine::Ref<engine::Rigidbody> rb;
    engine::Hook feelGone;
    bool runOnce = true;

    ::GymEquipment* GymEquipment() const { return gymEquipment.get(); }
    ::Client* Client() const { return client.get(); }

    // The finishing step: unregistered, the pull stops, the bill goes.
    void SelfDestruct();

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine SelfDestructAfterDelay();
    void ResetClientBag();
};
