#include "game/people/ClientFeels.h"

#include "engine/data/Registry.h"
#include "engine/feel/HookField.h"

PUMPWICK_COMPONENT(ClientFeels, [](auto& c) {
    c.field("onSpawning", &ClientFeels::onSpawning)
        .field("onRunning", &ClientFeels::onRunning)
        .field("onTired", &ClientFeels::onTired)
        .field("onPunch", &ClientFeels::onPunch)
        .field("onDie", &ClientFeels::onDie);
});
