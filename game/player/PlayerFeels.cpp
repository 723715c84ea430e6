/*
 * Reaches the feedback hooks through the avatar's PlayerBehaviour, looking them up anew on each
 * Current() call, so callers test the pointer before firing a hook.
 */
#include "game/player/PlayerFeels.h"

#include "engine/data/Data.h"
#include "game/core/PlayerBehaviour.h"

PlayerFeels* PlayerFeels::Current() {
    const PlayerBehaviour* avatar = PlayerBehaviour::Instance();
    return avatar != nullptr ? avatar->PlayerFeels() : nullptr;
}

PUMPWICK_COMPONENT(PlayerFeels, [](auto& c) {
    c.field("OnPunch", &PlayerFeels::OnPunch)
        .field("GainLevel", &PlayerFeels::GainLevel)
        .field("OnLevelUpUI", &PlayerFeels::OnLevelUpUI)
        .field("OnUpgradeBought", &PlayerFeels::OnUpgradeBought)
        .field("OnReward", &PlayerFeels::OnReward);
});
