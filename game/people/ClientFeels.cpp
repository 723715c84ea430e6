/*
 * Registers the five feedback hooks under names that data can fill; it adds no behaviour of its
 * own.
 */
#include "game/people/ClientFeels.h"

#include "engine/data/Data.h"

PUMPWICK_COMPONENT(ClientFeels, [](auto& c) {
    c.field("onSpawning", &ClientFeels::onSpawning)
        .field("onRunning", &ClientFeels::onRunning)
        .field("onTired", &ClientFeels::onTired)
        .field("onPunch", &ClientFeels::onPunch)
        .field("onDie", &ClientFeels::onDie);
});
