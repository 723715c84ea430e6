#include "game/player/PlayerFeels.h"

#include "engine/data/Registry.h"
#include "engine/feel/HookField.h"

PUMPWICK_COMPONENT(PlayerFeels, [](auto& c) {
    c.field("OnPunch", &PlayerFeels::OnPunch)
        .field("GainLevel", &PlayerFeels::GainLevel)
        .field("OnLevelUpUI", &PlayerFeels::OnLevelUpUI);
});
