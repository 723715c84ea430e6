/*
 * Counts the objects bearing the configured tag on waking, then either removes its own object or
 * keeps it across scene loads.
 */
#include "game/core/DontDestroy.h"

#include "engine/data/Registry.h"
#include "engine/scene/World.h"

void DontDestroy::Awake() {
    const size_t bearers = world().FindObjectsWithTag(_dontDestroyTarget).size();
    // This object counts too when it bears the tag, hence above 1 and not above 0.
    if (bearers > 1) {
        world().Destroy(&gameObject());
        return;
    }
    world().DontDestroyOnLoad(&gameObject());
}

PUMPWICK_COMPONENT(DontDestroy, [](auto& c) {
    c.field("_dontDestroyTarget", &DontDestroy::_dontDestroyTarget);
});
