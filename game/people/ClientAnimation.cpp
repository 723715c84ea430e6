/*
 * Fires the animator trigger named by _ExerciseDone on the animator that Start finds on the same
 * object; while no animator is held, the call does nothing.
 */
#include "game/people/ClientAnimation.h"

#include "engine/data/Registry.h"
#include "engine/render/Animator.h"

void ClientAnimation::PlayTriggerExerciseDone() {
    if (engine::Animator* animator = _clientAnim.get()) {
        animator->SetTrigger(_ExerciseDone);
    }
}

void ClientAnimation::Start() {
    _clientAnim.reset(GetComponent<engine::Animator>());
}

PUMPWICK_COMPONENT(ClientAnimation, [](auto& c) {
    c.field("cellphoneGraphics", &ClientAnimation::cellphoneGraphics)
        .field("_ExerciseDone", &ClientAnimation::_ExerciseDone)
        .op("PlayTriggerExerciseDone", &ClientAnimation::PlayTriggerExerciseDone);
});
