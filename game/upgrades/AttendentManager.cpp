/*
 * Registers AttendentManager as a component with one named field, its attendent reference.
 */
#include "game/upgrades/AttendentManager.h"

#include "engine/data/Registry.h"
#include "game/upgrades/Attendent.h"

PUMPWICK_COMPONENT(AttendentManager,
                   [](auto& c) { c.field("attendent", &AttendentManager::attendent); });
