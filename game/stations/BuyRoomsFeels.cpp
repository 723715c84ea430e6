/*
 * Registers the hook that BuyRooms invokes when a pad retires.
 */
#include "game/stations/BuyRoomsFeels.h"

#include "engine/data/Data.h"

PUMPWICK_COMPONENT(BuyRoomsFeels, [](auto& c) { c.field("OnBuy", &BuyRoomsFeels::OnBuy); });
