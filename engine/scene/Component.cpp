/*
 * Pairs OnEnable with OnDisable as a component is switched, and forwards clock, random, preference
 * and routine requests to its owner's world, so those need an owner.
 */
#include "engine/scene/Component.h"

#include "engine/scene/World.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (enabled_) {
        world().startsMayBeReady_ = true;
    }
    // In these cases only the flag changes and neither callback runs.
    if (!awoken_ || !owner_->activeInHierarchy() || destroying_) {
        return;
    }
    if (enabled_ && !enableCalled_) {
        // Recorded before the callback, so disabling from within OnEnable still reaches OnDisable.
        enableCalled_ = true;
        OnEnable();
    } else if (!enabled_ && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

const Time& Component::time() const {
    return world().time();
}
Random& Component::random() const {
    return world().random();
}
PreferenceStore& Component::prefs() const {
    return world().prefs();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return world().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    world().StopRoutine(*this, handle);
}

void Component::StopAllRoutines() {
    world().StopAllRoutines(*this);
}

}  // namespace engine
