#pragma once

#include <string>

#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// The avatar's animator parameters. The animator belongs to the body model shown, so
// the level swaps it whenever the model changes; every call does nothing without one.
class PlayerAnimations : public engine::Component {
public:
    std::string _idleStateName;
    std::string _onRunning;   // bool
    std::string _onFixing;    // bool
    std::string _onPunching;  // trigger
    engine::Ref<engine::Animator> _animation;

    void PlayBoolRunning(bool state);
    void PlayIdle();
    void PlayBoolFixing(bool state);
    void PlayTriggerAttacking();
};
