/*
 * Copies Speed into currentSpeed once; until then currentSpeed is 0.
 */
#include "game/player/Status_Player.h"

#include "engine/data/Registry.h"

void Status_Player::Start() {
    currentSpeed = Speed;
}

PUMPWICK_COMPONENT(Status_Player, [](auto& c) { c.field("Speed", &Status_Player::Speed); });
