#pragma once

// Start priorities of the few classes whose start order decides an outcome; lower values
// start first, everything else starts at kDefault in creation order.
namespace StartOrder {

// The tutorial manager writes "DoneTutorialMoney" in its start, and the wallet only
// restores the saved balance when that marker is already there, so it must go first.
inline constexpr int kTutorialManagerStart = -100;
// Room pads restore their rooms before upgrade pads replay the upgrades inside them.
inline constexpr int kRoomPadStart = -10;
inline constexpr int kDefault = 0;
// The wallet reads the tutorial marker, so it starts after the tutorial manager.
inline constexpr int kPlayerMoneyStart = kDefault;

}  // namespace StartOrder
