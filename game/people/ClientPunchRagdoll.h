#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

// A punched figure's ragdoll: flies off along the avatar's facing, then goes.
class ClientPunchRagdoll : public engine::Component {
public:
    engine::Hook onDeathAlive;
    engine::Hook onPunch;
    float secondsToPlayFeel = 0.0f;
    float secondsToPlayDestroy = 0.0f;

    void Start() override;

private:
    engine::Routine PlayFeelThenDestroy();
};
