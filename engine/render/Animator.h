#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// Named bool and trigger parameters and a played state, which the client turns into
// procedural motion for the kind of figure named by rig.
//
// A trigger stays set until the client consumes it (or the game resets it); headless, it
// simply stays set. Parameters are created on first use, so after warm-up no call
// allocates.
class Animator : public Component {
public:
    // "walker", "runner", "weights", "jumper", "pushup", "avatar", ...
    std::string rig;
    std::string defaultState;  // the state before anything is played
    float speed = 1.0f;        // playback rate of the motion

    void SetBool(const std::string& name, bool value);
    // False for a name never set.
    bool GetBool(const std::string& name) const;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // Whether it was set; clears it.
    bool ConsumeTrigger(const std::string& name);
    // Game seconds since the last SetTrigger of that name; infinity if never.
    double elapsedSinceTrigger(const std::string& name) const;

    void Play(const std::string& stateName);
    // The last played state, defaultState before any.
    const std::string& state() const { return state_; }
    // Game seconds since the last Play; since Awake before any.
    double elapsedInState() const;

    struct BoolParameter {
        std::string name;
        bool value = false;
    };
    struct TriggerParameter {
        std::string name;
        bool set = false;
        double setAt = 0.0;
    };
    const std::vector<BoolParameter>& bools() const { return bools_; }
    const std::vector<TriggerParameter>& triggers() const { return triggers_; }

    void Awake() override;

private:
    TriggerParameter* FindTrigger(const std::string& name);
    const TriggerParameter* FindTrigger(const std::string& name) const;

    std::vector<BoolParameter> bools_;
    std::vector<TriggerParameter> triggers_;
    std::string state_;
    double stateSince_ = 0.0;
};

}  // namespace engine
