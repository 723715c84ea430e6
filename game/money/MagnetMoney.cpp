/*
 * Flies a bill toward a target object by adding a force on each physics step. The bill is
 * destroyed by whichever comes first: coming within arrival distance, touching an equipment or a
 * room, or the lifetime set in Start. ShrinkOffset runs before the force is computed, so a step
 * already uses the reduced offset.
 */
#include "game/money/MagnetMoney.h"

#include <glm/geometric.hpp>

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/stations/BuyRooms.h"
#include "game/stations/GymEquipment.h"

namespace {
constexpr float kLifetime = 0.5f;        // a bill that never arrives still vanishes
constexpr float kShrinkInterval = 0.2f;  // how often the offset closes in
constexpr float kShrinkStep = 0.5f;
constexpr float kArrivalDistance = 1.0f;
}  // namespace

void MagnetMoney::Awake() {
    rb = GetComponent<engine::Rigidbody>();
}

void MagnetMoney::Start() {
    // Scheduled regardless of the target, so a bill with nothing to follow is removed too.
    world().Destroy(&gameObject(), kLifetime);
}

void MagnetMoney::FixedUpdate() {
    engine::SceneObject* target = objectToFollow.get();
    if (target == nullptr) {
        return;
    }
    const float dt = Component::time().fixedDeltaTime;
    ShrinkOffset(dt);
    const glm::vec3 toTarget = target->transform().position() - transform().position();
    if (engine::Rigidbody* body = rb.get()) {
        // The pull grows with distance: with no offset, a target 4 units away pulls four times as
        // hard as one 1 unit away.
        body->AddForce((followPointOffset + toTarget) * followSpeed * dt);
        body->useGravity = false;
    }
    // Measured without the offset, so the arc does not affect when the bill counts as arrived.
    if (glm::length(toTarget) < kArrivalDistance) {
        world().Destroy(&gameObject());
    }
}

void MagnetMoney::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& station = other.gameObject();
    // Any equipment or room ends the flight, not just the one being followed.
    if (station.GetComponent<GymEquipment>() != nullptr ||
        station.GetComponent<BuyRooms>() != nullptr) {
        world().Destroy(&gameObject());
    }
}

// The offset bends the flight into an arc; its positive parts close in step by step so the bill
// ends up aimed at the station itself.
void MagnetMoney::ShrinkOffset(float dt) {
    if (followPointOffset == glm::vec3(0.0f)) {
        return;
    }
    time += dt;
    if (time <= kShrinkInterval) {
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        // Parts at or below zero are left alone: 0.75 goes to 0.25, then to -0.25, and stays
        // there.
        if (followPointOffset[axis] > 0.0f) {
            followPointOffset[axis] -= kShrinkStep;
        }
    }
    time = 0.0f;
}

PUMPWICK_COMPONENT(MagnetMoney, [](auto& c) {
    c.field("moneyToGive", &MagnetMoney::moneyToGive)
        .field("objectToFollow", &MagnetMoney::objectToFollow)
        .field("followSpeed", &MagnetMoney::followSpeed)
        .field("followPointOffset", &MagnetMoney::followPointOffset);
});
