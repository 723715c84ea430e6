#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"

// The avatar's feedback hooks, fired by the punch and the level.
class PlayerFeels : public engine::Component {
public:
    engine::Hook OnPunch;      // the avatar punches a tired client
    engine::Hook GainLevel;    // every experience gain
    engine::Hook OnLevelUpUI;  // every level-up
};
