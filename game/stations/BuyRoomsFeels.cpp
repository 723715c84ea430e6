#include "game/stations/BuyRoomsFeels.h"

#include "engine/data/Registry.h"
#include "engine/feel/HookField.h"

PUMPWICK_COMPONENT(BuyRoomsFeels, [](auto& c) { c.field("OnBuy", &BuyRoomsFeels::OnBuy); });
