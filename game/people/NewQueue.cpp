/*
 * Registers the marker with no fields or operations to expose.
 */
#include "game/people/NewQueue.h"

#include "engine/data/Registry.h"

PUMPWICK_COMPONENT(NewQueue, nullptr);
