/*
 * Keeps bools and triggers in two vectors searched linearly by name, and a played state stamped
 * with the game clock. Setting a new name appends it; reading, resetting or consuming an unknown
 * one changes nothing. Entries are never removed here, so a cleared trigger keeps the time it was
 * last set.
 */
#include "engine/render/Animator.h"

#include <limits>
#include <utility>

#include "engine/data/Registry.h"

namespace engine {

void Animator::SetBool(const std::string& name, bool value) {
    for (BoolParameter& parameter : bools_) {
        if (parameter.name == name) {
            parameter.value = value;
            return;
        }
    }
    bools_.push_back({name, value});
}

bool Animator::GetBool(const std::string& name) const {
    for (const BoolParameter& parameter : bools_) {
        if (parameter.name == name) {
            return parameter.value;
        }
    }
    return false;
}

void Animator::SetTrigger(const std::string& name) {
    TriggerParameter* trigger = FindTrigger(name);
    if (trigger == nullptr) {
        triggers_.push_back({name});
        // The append may move the vector's storage, so earlier pointers into triggers_ can dangle;
        // this one is taken after it.
        trigger = &triggers_.back();
    }
    trigger->set = true;
    // Setting a trigger again restarts its clock even if it is still set: set at 2.0 and again at
    // 5.0, its elapsed time at 6.0 is 1.0.
    trigger->setAt = time().time;
}

void Animator::ResetTrigger(const std::string& name) {
    if (TriggerParameter* trigger = FindTrigger(name)) {
        trigger->set = false;
    }
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const TriggerParameter* trigger = FindTrigger(name);
    return trigger != nullptr && trigger->set;
}

bool Animator::ConsumeTrigger(const std::string& name) {
    TriggerParameter* trigger = FindTrigger(name);
    if (trigger == nullptr || !trigger->set) {
        return false;
    }
    trigger->set = false;
    return true;
}

double Animator::elapsedSinceTrigger(const std::string& name) const {
    const TriggerParameter* trigger = FindTrigger(name);
    if (trigger == nullptr) {
        return std::numeric_limits<double>::infinity();
    }
    // The set flag plays no part, so the time keeps counting after the trigger is consumed or
    // reset.
    return time().time - trigger->setAt;
}

void Animator::Play(const std::string& stateName) {
    state_ = stateName;
    stateSince_ = time().time;
}

double Animator::elapsedInState() const {
    return time().time - stateSince_;
}

void Animator::Awake() {
    // Replaces a state played before Awake.
    state_ = defaultState;
    stateSince_ = time().time;
}

const Animator::TriggerParameter* Animator::FindTrigger(const std::string& name) const {
    for (const TriggerParameter& trigger : triggers_) {
        if (trigger.name == name) {
            return &trigger;
        }
    }
    return nullptr;
}

Animator::TriggerParameter* Animator::FindTrigger(const std::string& name) {
    // as_const selects the const overload; without it this function would call itself endlessly.
    return const_cast<TriggerParameter*>(std::as_const(*this).FindTrigger(name));
}

}  // namespace engine

using engine::Animator;
PUMPWICK_COMPONENT(Animator, [](auto& c) {
    c.field("rig", &Animator::rig)
        .field("defaultState", &Animator::defaultState)
        .field("speed", &Animator::speed)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("Play", &Animator::Play);
});
