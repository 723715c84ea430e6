#pragma once

#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Component;
}

// Tasks the autopilot gave up on, each left alone for a while: a catalog item, or a target
// (a bill, a client). A target is held by a handle, so a thing made where a cooled one was
// freed is a new thing, whatever the allocator does.
class TaskCooldowns {
public:
    void Add(int item, engine::Component* target, double until, double now);
    bool Holds(int item, const engine::Component* target, double now) const;
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        int item = -1;
        engine::Ref<engine::Component> target;
        double until = 0.0;
    };
    std::vector<Entry> entries_;
};
