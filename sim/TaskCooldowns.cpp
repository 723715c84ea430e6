/*
 * Keeps a list of entries that expire by time: Add drops the expired ones before appending, so
 * they do not pile up, and Holds ignores those not yet dropped.
 */
#include "sim/TaskCooldowns.h"

#include <algorithm>

#include "engine/scene/Component.h"

void TaskCooldowns::Add(int item, engine::Component* target, double until, double now) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [now](const Entry& entry) { return entry.until <= now; }),
                   entries_.end());
    Entry entry;
    entry.item = item;
    entry.target.reset(target);
    entry.until = until;
    entries_.push_back(entry);
}

bool TaskCooldowns::Holds(int item, const engine::Component* target, double now) const {
    for (const Entry& entry : entries_) {
        // A negative item or a null target matches nothing, so entries that lack one do not match
        // each other.
        if (entry.until > now && ((item >= 0 && entry.item == item) ||
                                  (target != nullptr && entry.target.get() == target))) {
            return true;
        }
    }
    return false;
}
