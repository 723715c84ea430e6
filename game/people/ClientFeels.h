#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"

// The training figure's feedback hooks.
class ClientFeels : public engine::Component {
public:
    engine::Hook onSpawning;
    engine::Hook onRunning;  // played by the client half a second after it appears
    engine::Hook onTired;
    engine::Hook onPunch;
    engine::Hook onDie;
};
