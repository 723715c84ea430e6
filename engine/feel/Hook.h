#pragma once

#include <memory>
#include <vector>

#include "engine/data/Call.h"
#include "engine/feel/FeedbackSink.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// One step of a hook. Show, hide and call run in the engine; feedback goes to the
// FeedbackService of the current world.
struct HookAction {
    enum class Kind { Show, Hide, Call, Feedback };

    Kind kind = Kind::Feedback;
    Ref<SceneObject> target;  // shown, hidden, punched, or where the feedback happens
    bool targeted = false;    // a target was named: the action is skipped once it is gone
    BoundCall call;
    FeedbackEvent feedback;  // kind, id, amount, duration; position and target filled in
};

// A list of actions wired in data, fired by game code at a moment of play:
//   engine::Hook walkFeel;   ...   walkFeel.Invoke();
// In scene files it is a list, e.g.
//   [{"show": "@coinFx"}, {"sound": "coin"}, {"punchScale": "@wallet", "amount": 0.2},
//    {"call": "@hud:Hud.Refresh", "arg": 1}]
// Actions: {"show": "@id"}, {"hide": "@id"}, {"call": "@id:Class.Op", "arg": value},
// {"sound": "id", "at": "@id"}, {"particles": "id", "at": "@id"} ("at" optional),
// {"punchScale": "@id", "amount": a, "duration": s}, {"camera": "move", "amount": a,
// "duration": s} (amount and duration optional), {"vibrate": seconds}.
// An absent field or empty list does nothing. Copies share the same actions.
class Hook {
public:
    Hook() = default;
    explicit Hook(std::vector<HookAction> actions);

    // Runs every action in order; actions whose object is gone are skipped.
    void Invoke() const;

    bool empty() const { return actions().empty(); }
    const std::vector<HookAction>& actions() const;

private:
    std::shared_ptr<const std::vector<HookAction>> actions_;
};

}  // namespace engine
