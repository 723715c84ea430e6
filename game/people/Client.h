#pragma once

#include "engine/data/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class ClientBehaviour;
class GymEquipment;
class PlayerBully;

// The training figure at a gym equipment: claims it, and once tired is punched away by
// the avatar, freeing the equipment for the next person.
class Client : public engine::Component {
public:
    engine::PrefabRef clientRagdoll;
    float getPunchedForce = 0.0f;
    float getPunchedVerticalOffset = 0.0f;
    float moveSpeed = 0.0f;
    bool isNotExcercising = false;
    int xpToGive = 0;
    engine::Ref<::PlayerBully> player;
    engine::Ref<::GymEquipment> claimedEquipment;
    engine::Ref<::ClientBehaviour> clientBehaviour;
    engine::Ref<engine::Rigidbody> rb;
    float onDieFellEffect = 0.0f;
    float deathAnimationDuration = 0.0f;
    engine::Ref<engine::SceneObject> feelToDestroy;

    void ClaimEquipment(::GymEquipment* equipment);
    // Punched once: experience for the avatar, a ragdoll, the equipment freed.
    void GetPunched();
    // Called by the figure's animation data only.
    void AddClientSatisfied();
    void SelfDestruct();
    void PunchTarget(engine::SceneObject* punchTarget);

    bool isDead() const { return isDead_; }
    void isDead(bool value) { isDead_ = value; }
    ::ClientBehaviour* ClientBehaviour() const { return clientBehaviour.get(); }
    void ClientBehaviour(::ClientBehaviour* value);

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine PlayRunningFeel();
    bool IsTired() const;

    bool isDead_ = false;
};
