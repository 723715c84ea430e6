/*
 * Passes the avatar's running, fixing, punching and idle requests to whichever animator _animation
 * currently refers to. The parameter and state names are fields, so they must match those in the
 * animator of every body model.
 */
#include "game/player/PlayerAnimations.h"

#include "engine/data/Registry.h"

void PlayerAnimations::PlayBoolRunning(bool state) {
    // The reference is read anew on each call because PlayerLevel points it at another animator
    // when the body model changes.
    if (engine::Animator* animator = _animation.get()) {
        animator->SetBool(_onRunning, state);
    }
}

void PlayerAnimations::PlayIdle() {
    if (engine::Animator* animator = _animation.get()) {
        // Idle is entered by naming the state itself; the other calls set parameters.
        animator->Play(_idleStateName);
    }
}

void PlayerAnimations::PlayBoolFixing(bool state) {
    if (engine::Animator* animator = _animation.get()) {
        animator->SetBool(_onFixing, state);
    }
}

void PlayerAnimations::PlayTriggerAttacking() {
    if (engine::Animator* animator = _animation.get()) {
        animator->SetTrigger(_onPunching);
    }
}

PUMPWICK_COMPONENT(PlayerAnimations, [](auto& c) {
    c.field("_idleStateName", &PlayerAnimations::_idleStateName)
        .field("_onRunning", &PlayerAnimations::_onRunning)
        .field("_onFixing", &PlayerAnimations::_onFixing)
        .field("_onPunching", &PlayerAnimations::_onPunching)
        .field("_animation", &PlayerAnimations::_animation)
        .op("PlayBoolRunning", &PlayerAnimations::PlayBoolRunning)
        .op("PlayIdle", &PlayerAnimations::PlayIdle)
        .op("PlayBoolFixing", &PlayerAnimations::PlayBoolFixing)
        .op("PlayTriggerAttacking", &PlayerAnimations::PlayTriggerAttacking);
});
