#pragma once

// The tag of the player's object: pads, pickups and people test for it.
inline constexpr char kPlayerTag[] = "Player";
