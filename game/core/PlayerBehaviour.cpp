/*
 * Publishes the avatar's hub through one file-level reference that Awake overwrites, so static
 * callers reach the components without a scene search. Instance reads that reference, and
 * CurrentWallet goes through Instance to the wallet, giving null when either link is missing.
 * Before the first Awake there is no hub, so callers must test for null.
 */
#include "game/core/PlayerBehaviour.h"

#include "engine/data/Registry.h"
#include "game/core/PlayerMoney.h"
#include "game/money/PlayerBag.h"
#include "game/people/PlayerBully.h"
#include "game/player/PlayerAnimations.h"
#include "game/player/PlayerFeels.h"
#include "game/player/PlayerLevel.h"
#include "game/player/Player_Basics.h"

namespace {
engine::Ref<PlayerBehaviour> currentHub;
}

PlayerBehaviour* PlayerBehaviour::Instance() {
    return currentHub.get();
}

PlayerMoney* PlayerBehaviour::CurrentWallet() {
    PlayerBehaviour* hub = Instance();
    return hub != nullptr ? hub->playerMoney.get() : nullptr;
}

void PlayerBehaviour::Awake() {
    currentHub.reset(this);
}

PUMPWICK_COMPONENT(PlayerBehaviour, [](auto& c) {
    c.field("playerFeels", &PlayerBehaviour::playerFeels)
        .field("playerAnimations", &PlayerBehaviour::playerAnimations)
        .field("playerBully", &PlayerBehaviour::playerBully)
        .field("playerLevel", &PlayerBehaviour::playerLevel)
        .field("playerBag", &PlayerBehaviour::playerBag)
        .field("playerMoney", &PlayerBehaviour::playerMoney)
        .field("player_Basics", &PlayerBehaviour::player_Basics);
});
