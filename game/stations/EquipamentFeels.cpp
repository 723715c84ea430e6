/*
 * Registers the level-up and purchase hooks under their member names.
 */
#include "game/stations/EquipamentFeels.h"

#include "engine/data/Data.h"

PUMPWICK_COMPONENT(EquipamentFeels, [](auto& c) {
    c.field("OnLevelUp", &EquipamentFeels::OnLevelUp).field("OnBuy", &EquipamentFeels::OnBuy);
});
