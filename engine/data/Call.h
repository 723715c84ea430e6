#pragma once

#include <functional>
#include <string>
#include <variant>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

// A pointer event handed to bound operations (screen pixels, y up).
struct PointerEventData {
    glm::vec2 position{0.0f};
};

// The argument a control or hook passes to an operation: none, or one plain value.
using CallArg = std::variant<std::monostate, int, float, bool, std::string, glm::vec2>;

// A public operation of a component class, callable by name from data.
struct Operation {
    std::string name;
    std::function<void(Component&, const CallArg&)> invoke;
};

// "@object:Class.Operation" resolved: the component and the operation to call on it.
class BoundCall {
public:
    BoundCall() = default;
    BoundCall(Ref<Component> target, const Operation* operation, CallArg arg = {})
        : target_(std::move(target)), operation_(operation), arg_(std::move(arg)) {}

    bool valid() const { return target_.get() != nullptr && operation_ != nullptr; }
    // Calls with the argument given in data; does nothing once the target is gone.
    void Invoke() const { Invoke(arg_); }
    void Invoke(const CallArg& arg) const {
        if (Component* target = target_.get()) {
            operation_->invoke(*target, arg);
        }
    }
    const CallArg& arg() const { return arg_; }
    Component* target() const { return target_.get(); }
    const std::string& operationName() const;

private:
    Ref<Component> target_;
    const Operation* operation_ = nullptr;
    CallArg arg_;
};

}  // namespace engine
