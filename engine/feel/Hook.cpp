/*
 * Turns a JSON list of actions into a Hook and runs that list when game code fires it. Parsing has
 * two stages: ParseAction checks each entry against the Shapes table and throws a DataError on bad
 * data, then the returned assigner resolves object references and bound calls once a
 * ResolveContext is at hand. Invoke walks the finished list, switching objects on or off, running
 * calls, and passing feedback to the current world's FeedbackService. The list is const once
 * built, so Invoke copies a feedback event before filling in its position.
 */
#include "engine/feel/Hook.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/feel/FeedbackService.h"
#include "engine/feel/HookField.h"
#include "engine/scene/World.h"

namespace engine {

Hook::Hook(std::vector<HookAction> actions)
    : actions_(std::make_shared<const std::vector<HookAction>>(std::move(actions))) {}

// A default-built Hook holds no list, so a shared empty one stands in and callers always get a
// valid reference.
const std::vector<HookAction>& Hook::actions() const {
    static const std::vector<HookAction> none;
    return actions_ ? *actions_ : none;
}

namespace {
void PlayFeedback(const HookAction& action) {
    World* world = World::Current();
    const FeedbackService* service = world ? world->FindService<FeedbackService>() : nullptr;
    // Checking for a sink here as well saves copying the event and its strings when nobody would
    // play it.
    if (service == nullptr || service->sink() == nullptr) {
        return;
    }
    FeedbackEvent event = action.feedback;
    // Invoke has already skipped actions whose named object is gone, so a null target here means
    // none was named and the position stays as stored.
    if (SceneObject* target = action.target.get()) {
        event.position = target->transform().position();
        event.target = action.target;
    }
    service->Play(event);
}
}  // namespace

void Hook::Invoke() const {
    if (!actions_) {
        return;
    }
    for (const HookAction& action : *actions_) {
        SceneObject* target = action.target.get();
        // Show and Hide use target unchecked below, so they depend on targeted being true, as it
        // is for parsed ones. Calls are parsed with targeted false and get past this test.
        if (action.targeted && target == nullptr) {
            continue;
        }
        switch (action.kind) {
            case HookAction::Kind::Show:
                target->SetActive(true);
                break;
            case HookAction::Kind::Hide:
                target->SetActive(false);
                break;
            case HookAction::Kind::Call:
                action.call.Invoke();
                break;
            case HookAction::Kind::Feedback:
                PlayFeedback(action);
                break;
        }
    }
}

namespace {

// What an action key means and which other keys may sit beside it.
struct ActionShape {
    const char* key;
    HookAction::Kind kind;
    // How the key's value reads: an object reference, an id text, a number, or the
    // whole entry as a bound call.
    enum class Value { Reference, Id, Number, Call } value;
    // Keys allowed beside the action key; any other is an error, so a misspelt "amuont" is
    // reported, not ignored.
    std::vector<std::string> extras;
};

const std::vector<ActionShape>& Shapes() {
    using Kind = HookAction::Kind;
    using Value = ActionShape::Value;
    // Built once and kept for the whole run, so the pointers FindShape hands out stay valid. The
    // order here is also the order in which ActionKeyList names the keys.
    static const std::vector<ActionShape> shapes = {
        {"show", Kind::Show, Value::Reference, {}},
        {"hide", Kind::Hide, Value::Reference, {}},
        {"call", Kind::Call, Value::Call, {"arg"}},
        {"sound", Kind::Feedback, Value::Id, {"at"}},
        {"particles", Kind::Feedback, Value::Id, {"at"}},
        {"punchScale", Kind::Feedback, Value::Reference, {"amount", "duration"}},
        {"camera", Kind::Feedback, Value::Id, {"amount", "duration"}},
        {"vibrate", Kind::Feedback, Value::Number, {}},
    };
    return shapes;
}

const ActionShape* FindShape(const std::string& key) {
    for (const ActionShape& shape : Shapes()) {
        if (key == shape.key) {
            return &shape;
        }
    }
    return nullptr;
}

bool Allows(const ActionShape& shape, const std::string& key) {
    for (const std::string& extra : shape.extras) {
        if (key == extra) {
            return true;
        }
    }
    return false;
}

std::string ActionKeyList() {
    std::string list;
    const auto& shapes = Shapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        // Gives "show, hide, call, sound, particles, punchScale, camera or vibrate".
        list += i == 0 ? "" : (i + 1 == shapes.size() ? " or " : ", ");
        list += shapes[i].key;
    }
    return list;
}

std::string ExtrasText(const ActionShape& shape) {
    if (shape.extras.empty()) {
        return "it takes no other key";
    }
    std::string text = "it takes ";
    for (size_t i = 0; i < shape.extras.size(); ++i) {
        text += i == 0 ? "" : (i + 1 == shape.extras.size() ? " and " : ", ");
        text += "\"" + shape.extras[i] + "\"";
    }
    return text;
}

// The pointer is relative to the hook's own value, such as "/1/at" for the "at" key of the second
// action.
DataError At(const std::string& subPointer, const std::string& message) {
    DataError error(message);
    error.subPointer = subPointer;
    return error;
}

// Runs a field codec, filing its error under the given key of the action.
template <class T>
Assign<T> ParseAt(const nlohmann::json& v, const std::string& subPointer) {
    try {
        return FieldCodec<T>::Parse(v);
    } catch (const DataError& e) {
        // The codec's pointer is appended to ours, so an error deep inside a value keeps its full
        // path below the hook.
        throw At(subPointer + e.subPointer, e.what());
    }
}

Assign<Ref<SceneObject>> ParseReference(const nlohmann::json& v, const std::string& subPointer) {
    if (v.is_null()) {
        throw At(subPointer, "expected a reference \"@id\", got null");
    }
    return ParseAt<Ref<SceneObject>>(v, subPointer);
}

// A finite number; the float codec's checks and messages apply.
float ReadNumber(const nlohmann::json& v, const std::string& subPointer) {
    // Called only for its checks, which throw on a bad value; the assigner it returns is dropped
    // and the number is read directly.
    ParseAt<float>(v, subPointer);
    return static_cast<float>(v.get<double>());
}

// One decoded action; its references resolve when the hook is assigned.
struct PendingAction {
    HookAction action;
    Assign<Ref<SceneObject>> target;
    Assign<BoundCall> call;
    std::string targetPointer;  // below the hook, for reference errors
};

PendingAction ParseAction(const nlohmann::json& item, const std::string& here) {
    if (!item.is_object() || item.empty()) {
        throw At(here,
                 "expected a hook action such as {\"sound\": \"coin\"}, got " + Describe(item));
    }
    const ActionShape* shape = nullptr;
    // First pass: find the one action key, wherever it stands among the entry's keys. Allowed
    // extras wait for the second pass, because which ones are valid depends on the action.
    for (const auto& [key, value] : item.items()) {
        const ActionShape* found = FindShape(key);
        if (found == nullptr) {
            continue;
        }
        if (shape != nullptr) {
            throw At(here, std::string("one action per entry, got both \"") + shape->key +
                               "\" and \"" + key + "\"");
        }
        shape = found;
    }
    if (shape == nullptr) {
        // The entry is known not to be empty, so there is a first key to blame: {"sond": "coin"}
        // as the first action fails at "/0/sond".
        const std::string key = item.begin().key();
        throw At(here + "/" + key,
                 "unknown hook action \"" + key + "\"; expected " + ActionKeyList());
    }
    for (const auto& [key, value] : item.items()) {
        if (key != shape->key && !Allows(*shape, key)) {
            throw At(here + "/" + key, "unknown key \"" + key + "\" in a " + shape->key +
                                           " action; " + ExtrasText(*shape));
        }
    }

    PendingAction pending;
    HookAction& action = pending.action;
    action.kind = shape->kind;
    if (action.kind == HookAction::Kind::Feedback) {
        action.feedback.kind = shape->key;
    }
    const std::string valuePointer = here + "/" + shape->key;
    const nlohmann::json& value = item[shape->key];
    switch (shape->value) {
        case ActionShape::Value::Reference:
            pending.target = ParseReference(value, valuePointer);
            pending.targetPointer = valuePointer;
            break;
        case ActionShape::Value::Id:
            if (!value.is_string() || value.get<std::string>().empty()) {
                throw At(valuePointer,
                         std::string("expected a ") + shape->key + " id, got " + Describe(value));
            }
            action.feedback.id = value.get<std::string>();
            break;
        case ActionShape::Value::Number:
            // The number of a "vibrate" is its length: {"vibrate": 0.05} sets duration to 0.05 and
            // leaves amount at 0.
            action.feedback.duration = ReadNumber(value, valuePointer);
            break;
        case ActionShape::Value::Call:
            // The codec gets the whole entry, not just the value, because "arg" sits beside
            // "call".
            pending.call = ParseAt<BoundCall>(item, valuePointer);
            pending.targetPointer = valuePointer;
            break;
    }
    // Only sound and particles allow "at", and their own value is an id, so this never replaces a
    // target set above.
    if (item.contains("at")) {
        pending.target = ParseReference(item["at"], here + "/at");
        pending.targetPointer = here + "/at";
    }
    if (item.contains("amount")) {
        action.feedback.amount = ReadNumber(item["amount"], here + "/amount");
    }
    if (item.contains("duration")) {
        action.feedback.duration = ReadNumber(item["duration"], here + "/duration");
    }
    // A call checks its own target when it runs.
    action.targeted = pending.target != nullptr;
    return pending;
}

}  // namespace

Assign<Hook> FieldCodec<Hook>::Parse(const nlohmann::json& v) {
    if (v.is_null()) {
        // A null value replaces the actions the hook held with none.
        return [](Hook& target, ResolveContext&, const std::string&) { target = Hook(); };
    }
    if (!v.is_array()) {
        throw DataError("expected a list of hook actions, got " + Describe(v));
    }
    std::vector<PendingAction> pending;
    pending.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        pending.push_back(ParseAction(v[i], "/" + std::to_string(i)));
    }
    // The assigner holds its own copy of the parsed actions and leaves them unchanged, so it can
    // fill more than one hook. Here `pointer` is the hook's place in the file, put in front of
    // each relative path for reference errors.
    return [pending](Hook& target, ResolveContext& context, const std::string& pointer) {
        std::vector<HookAction> actions;
        actions.reserve(pending.size());
        for (const PendingAction& each : pending) {
            HookAction action = each.action;
            if (each.target) {
                each.target(action.target, context, pointer + each.targetPointer);
            }
            if (each.call) {
                each.call(action.call, context, pointer + each.targetPointer);
            }
            actions.push_back(std::move(action));
        }
        // Assigned only after the loop, so the hook keeps its old actions if resolving one throws.
        target = Hook(std::move(actions));
    };
}

}  // namespace engine
