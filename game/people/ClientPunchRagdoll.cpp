/*
 * Launches a punched figure's ragdoll and times its removal. Start plays the punch hook, pushes
 * the body once, then starts a routine that plays the second hook and schedules the destruction.
 */
#include "game/people/ClientPunchRagdoll.h"

#include "engine/data/Data.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/core/PlayerBehaviour.h"

namespace {

// The blow's strength is drawn in steps of 100, from 3500 to 4400.
constexpr int kImpulseStepsFrom = 35;
constexpr int kImpulseStepsTo = 45;  // excluded
constexpr float kImpulseStep = 100.0f;

}  // namespace

void ClientPunchRagdoll::Start() {
    onPunch.Invoke();
    const PlayerBehaviour* avatar = PlayerBehaviour::Instance();
    // The direction comes from the avatar's first child, not its root. Without an avatar, child or
    // body there is no push, but the ragdoll still times out.
    const engine::Transform* facing = avatar != nullptr && avatar->transform().childCount() > 0
                                          ? avatar->transform().GetChild(0)
                                          : nullptr;
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (facing != nullptr && body != nullptr) {
        // The upper bound is excluded, so a draw of 40 gives an impulse of 4000.
        const int steps = random().Range(kImpulseStepsFrom, kImpulseStepsTo);
        body->AddImpulse(facing->forward() * (static_cast<float>(steps) * kImpulseStep));
    }
    StartRoutine(PlayFeelThenDestroy());
}

engine::Routine ClientPunchRagdoll::PlayFeelThenDestroy() {
    co_await engine::WaitSeconds{secondsToPlayFeel};
    onDeathAlive.Invoke();
    // The second delay starts after the first: with 2 and 3 seconds the ragdoll goes 5 seconds
    // after Start.
    world().Destroy(&gameObject(), secondsToPlayDestroy);
}

PUMPWICK_COMPONENT(ClientPunchRagdoll, [](auto& c) {
    c.field("onDeathAlive", &ClientPunchRagdoll::onDeathAlive)
        .field("onPunch", &ClientPunchRagdoll::onPunch)
        .field("secondsToPlayFeel", &ClientPunchRagdoll::secondsToPlayFeel)
        .field("secondsToPlayDestroy", &ClientPunchRagdoll::secondsToPlayDestroy);
});
