/*
 * Carries a figure from its claim on an equipment to its removal. A contact with the avatar
 * reaches OnTriggerEnter, and if IsTired agrees, GetPunched pays the avatar, hands the equipment
 * back, leaves a ragdoll and destroys the figure. The bag, feedback hooks and tiredness meter are
 * reached through the hub that Awake looks up, and a missing one skips its step instead of
 * stopping the rest. isDead_ is the latch that keeps a second punch from running.
 */
#include "game/people/Client.h"

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/boosts/PropManager.h"
#include "game/core/PlayerBehaviour.h"
#include "game/money/ClientBag.h"
#include "game/people/ClientBehaviour.h"
#include "game/people/ClientFeels.h"
#include "game/people/ClientTiredness.h"
#include "game/people/PlayerBully.h"
#include "game/people/SatisfiedClients.h"
#include "game/player/PlayerAnimations.h"
#include "game/player/PlayerLevel.h"
#include "game/stations/GymEquipment.h"

namespace {

constexpr float kRunningFeelDelay = 0.5f;
// The ragdoll starts above the figure so it does not spawn inside the floor.
const glm::vec3 kRagdollLift{0.0f, 2.0f, 0.0f};

}  // namespace

// Links both sides: the figure keeps the equipment and the equipment is told who claimed it. Null
// clears only this side; the equipment held before is not notified.
void Client::ClaimEquipment(::GymEquipment* equipment) {
    claimedEquipment.reset(equipment);
    if (equipment != nullptr) {
        equipment->GetClaimed(this);
    }
}

void Client::ClientBehaviour(::ClientBehaviour* value) {
    clientBehaviour.reset(value);
}

void Client::Awake() {
    clientBehaviour.reset(GetComponent<::ClientBehaviour>());
    rb.reset(GetComponent<engine::Rigidbody>());
}

void Client::OnEnable() {
    if (engine::Rigidbody* body = rb.get()) {
        // A kinematic body ignores forces and gravity, so physics does not push the figure about
        // while it trains.
        body->isKinematic = true;
    }
    StartRoutine(PlayRunningFeel());
}

engine::Routine Client::PlayRunningFeel() {
    co_await engine::WaitSeconds{kRunningFeelDelay};
    const ::ClientBehaviour* hub = clientBehaviour.get();
    if (const ClientFeels* feels = hub != nullptr ? hub->clientFeels.get() : nullptr) {
        feels->onRunning.Invoke();
    }
}

void Client::OnTriggerEnter(engine::Collider& other) {
    ::PlayerBully* bully = other.gameObject().GetComponent<::PlayerBully>();
    if (bully == nullptr) {
        return;
    }
    // The avatar is remembered on contact even when the figure is not tired yet and no punch
    // follows.
    player.reset(bully);
    if (!isDead_ && IsTired()) {
        GetPunched();
    }
}

// Tiredness is not checked here, only in OnTriggerEnter, so a direct call punches a rested figure
// too.
void Client::GetPunched() {
    if (isDead_) {
        return;
    }
    ::ClientBehaviour* hub = clientBehaviour.get();
    ::GymEquipment* equipment = claimedEquipment.get();
    PlayerBehaviour* avatar = PlayerBehaviour::Instance();

    if (ClientBag* bag = hub != nullptr ? hub->clientBag.get() : nullptr) {
        bag->moneyAjust = 0;
    }
    if (equipment != nullptr) {
        if (engine::SceneObject* display = equipment->_moneyToGetnew.get()) {
            display->SetActive(false);
        }
        equipment->inUse = false;
    }
    if (PlayerAnimations* animations =
            avatar != nullptr ? avatar->playerAnimations.get() : nullptr) {
        animations->PlayTriggerAttacking();
    }
    if (const ClientFeels* feels = hub != nullptr ? hub->clientFeels.get() : nullptr) {
        feels->onPunch.Invoke();
    }
    // Set before the experience is granted, so a repeated call returns at the top and cannot pay
    // xpToGive twice.
    isDead_ = true;
    if (PlayerLevel* level = avatar != nullptr ? avatar->playerLevel.get() : nullptr) {
        level->GainXP(xpToGive);
    }
    if (equipment != nullptr) {
        equipment->SetVolume(true);
        equipment->canSpawn = false;
    }
    if (engine::SceneObject* feel = feelToDestroy.get()) {
        world().Destroy(feel);
    }
    // The ragdoll copies the figure's place and rotation, so it is made before the figure is
    // destroyed. A figure at height 0 gets its ragdoll at height 2.
    if (clientRagdoll) {
        clientRagdoll->Instantiate(world(), transform().position() + kRagdollLift,
                                   transform().rotation());
    }
    // A figure marked as not exercising skips the unclaim, though inUse was already cleared above
    // for both kinds.
    if (!isNotExcercising && equipment != nullptr) {
        equipment->GetUnclaimed();
    }
    if (PropManager* boosts = PropManager::instance()) {
        boosts->RemoveNpc(&gameObject());
    }
    world().Destroy(&gameObject());
}

void Client::AddClientSatisfied() {
    const ::ClientBehaviour* hub = clientBehaviour.get();
    if (hub == nullptr) {
        return;
    }
    // Empty entries are skipped, and a board listed twice is counted twice.
    for (const engine::Ref<SatisfiedClients>& board : hub->satisfiedClients) {
        if (SatisfiedClients* counter = board.get()) {
            counter->IncrementSatisfiedClients();
        }
    }
}

void Client::SelfDestruct() {
    world().Destroy(&gameObject());
}

void Client::PunchTarget(engine::SceneObject* /*punchTarget*/) {}

// A figure without a hub or a meter counts as not tired, so touching it never leads to a punch.
bool Client::IsTired() const {
    const ::ClientBehaviour* hub = clientBehaviour.get();
    const ClientTiredness* meter = hub != nullptr ? hub->clientTiredness.get() : nullptr;
    return meter != nullptr && meter->isTiredness;
}

PUMPWICK_COMPONENT(Client, [](auto& c) {
    c.field("clientRagdoll", &Client::clientRagdoll)
        .field("getPunchedForce", &Client::getPunchedForce)
        .field("getPunchedVerticalOffset", &Client::getPunchedVerticalOffset)
        .field("moveSpeed", &Client::moveSpeed)
        .field("isNotExcercising", &Client::isNotExcercising)
        .field("xpToGive", &Client::xpToGive)
        .field("onDieFellEffect", &Client::onDieFellEffect)
        .field("deathAnimationDuration", &Client::deathAnimationDuration)
        .field("feelToDestroy", &Client::feelToDestroy)
        .op("GetPunched", &Client::GetPunched)
        .op("AddClientSatisfied", &Client::AddClientSatisfied)
        .op("SelfDestruct", &Client::SelfDestruct);
});
