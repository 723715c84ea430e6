#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"

// The avatar's feedback hooks, fired by the punch, the level, upgrades and rewards.
class PlayerFeels : public engine::Component {
public:
    engine::Hook OnPunch;          // the avatar punches a tired client
    engine::Hook GainLevel;        // every experience gain
    engine::Hook OnLevelUpUI;      // every level-up
    engine::Hook OnUpgradeBought;  // every upgrade level paid for on a panel
    engine::Hook OnReward;         // every reward a watched video grants

    // The current avatar's hooks; null without an avatar.
    static PlayerFeels* Current();
};
