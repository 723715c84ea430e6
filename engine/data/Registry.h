/*
 * Ties C++ component classes to the names scene files use. Register fills a ComponentClass with
 * type-erased functions and lets the describe callback add fields and operations through a
 * ClassBuilder. A field is read in two stages: its parse function checks the JSON and returns an
 * assignment, which later writes to a component. An operation converts its CallArg and calls the
 * member function. The macro at the end does the registering during static initialisation.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/data/Call.h"
#include "engine/data/FieldCodec.h"
#include "engine/scene/Component.h"

namespace engine {

// How one field of a class is read from data.
struct FieldInfo {
    std::string name;
    // Bad values throw DataError while the file is being read; the function returned is run later,
    // once the objects that a reference may name exist.
    std::function<std::function<void(Component&, ResolveContext&, const std::string&)>(
        const nlohmann::json&)>
        parse;
};

// A component class as scene files know it: how to make one, its fields, its operations.
class ComponentClass {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<Component*(SceneObject&)> firstOn;
    std::function<bool(const Component&)> isInstance;
    std::map<std::string, FieldInfo> fields;
    std::map<std::string, Operation> operations;

    const FieldInfo* FindField(const std::string& field) const;
    const Operation* FindOperation(const std::string& operation) const;
};

namespace detail {
template <class A>
std::decay_t<A> ConvertArg(const CallArg& arg);
}

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ComponentClass& cls) : cls_(cls) {}

    // Fields may live on a base class of C.
    template <class F, class B>
    ClassBuilder& field(const char* fieldName, F B::*member, FieldRule rule = FieldRule::Any) {
        static_assert(std::is_base_of_v<B, C>);
        FieldInfo info;
        info.name = fieldName;
        info.parse = [member, rule](const nlohmann::json& value) {
            // The codec runs first, so the rule check below sees only a value that already fits
            // the field's type.
            Assign<F> assign = FieldCodec<F>::Parse(value);
            static_cast<void>(rule);  // only numbers have a rule to keep
            if constexpr (std::is_arithmetic_v<F>) {
                CheckFieldRule(rule, value);
            }
            return std::function<void(Component&, ResolveContext&, const std::string&)>(
                [assign, member](Component& component, ResolveContext& context,
                                 const std::string& pointer) {
                    // The cast is unchecked: component must be a C, which holds when it came from
                    // create or firstOn of the same ComponentClass.
                    assign(static_cast<C&>(component).*member, context, pointer);
                });
        };
        cls_.fields[fieldName] = std::move(info);
        return *this;
    }

    template <class R, class B, class... A>
    ClassBuilder& op(const char* opName, R (B::*fn)(A...)) {
        static_assert(std::is_base_of_v<B, C>);
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        Operation operation;
        operation.name = opName;
        operation.invoke = [fn](Component& component, const CallArg& arg) {
            C& self = static_cast<C&>(component);
            if constexpr (sizeof...(A) == 0) {
                (void)arg;
                (self.*fn)();
            } else {
                (self.*fn)(detail::ConvertArg<A...>(arg));
            }
        };
        cls_.operations[opName] = std::move(operation);
        return *this;
    }

private:
    ComponentClass& cls_;
};

// Every component class the scene files may name.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class C>
    bool Register(const std::string& name, const std::function<void(ClassBuilder<C>&)>& describe) {
        // A name registered before gets its existing entry back: the functions below are replaced,
        // while earlier fields and operations stay unless described again.
        ComponentClass& cls = classes_[name];
        cls.name = name;
        cls.create = [] { return Component::Make<C>(); };
        cls.firstOn = [](SceneObject& object) -> Component* { return object.GetComponent<C>(); };
        cls.isInstance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
        ClassBuilder<C> builder(cls);
        if (describe) {
            describe(builder);
        }
        // Keyed by the exact type, so a class derived from C is not found under this name.
        names_[std::type_index(typeid(C))] = name;
        // The macro needs a value to initialise its namespace-scope constant, and that
        // initialisation is what makes the call run.
        return true;
    }

    const ComponentClass* Find(const std::string& name) const;
    std::string NameOf(const std::type_info& type) const;
    std::vector<std::string> Names() const;

private:
    // A std::map keeps its entries in place, so pointers from Find stay valid when more classes
    // are registered.
    std::map<std::string, ComponentClass> classes_;
    std::unordered_map<std::type_index, std::string> names_;
};

namespace detail {
template <class A>
std::decay_t<A> ConvertArg(const CallArg& arg) {
    using T = std::decay_t<A>;
    if constexpr (std::is_same_v<T, PointerEventData>) {
        PointerEventData event;
        if (const auto* p = std::get_if<glm::vec2>(&arg)) {
            event.position = *p;
        }
        return event;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (const auto* b = std::get_if<bool>(&arg))
            return *b;
        if (const auto* i = std::get_if<int>(&arg))
            return *i != 0;
        return false;
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Whichever number is held is cast to T: a float 2.7 becomes 2 for an int parameter, an
        // int 3 becomes 3.0 for a float one, and true becomes 1. Other kinds give zero.
        if (const auto* i = std::get_if<int>(&arg))
            return static_cast<T>(*i);
        if (const auto* f = std::get_if<float>(&arg))
            return static_cast<T>(*f);
        if (const auto* b = std::get_if<bool>(&arg))
            return static_cast<T>(*b);
        return T{};
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (const auto* s = std::get_if<std::string>(&arg))
            return *s;
        return std::string();
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        if (const auto* p = std::get_if<glm::vec2>(&arg))
            return *p;
        return glm::vec2(0.0f);
    } else {
        // The condition depends on T, so it stops the build only when an operation with such a
        // parameter is registered.
        static_assert(sizeof(T) == 0, "unsupported operation argument");
    }
}
}  // namespace detail

}  // namespace engine

// Two steps, so that __LINE__ becomes a number before ## joins it; joined directly, two uses in
// one source would get the same name.
#define PUMPWICK_CONCAT_INNER(a, b) a##b
#define PUMPWICK_CONCAT(a, b) PUMPWICK_CONCAT_INNER(a, b)

// Makes a component class known to scene files:
//   PUMPWICK_COMPONENT(Qmanager, [](auto& c) { c.field("slots", &Qmanager::slots); });
#define PUMPWICK_COMPONENT(ClassType, ...)                                                     \
    namespace {                                                                                \
    const bool PUMPWICK_CONCAT(pumpwickRegistered, __LINE__) =                                 \
        ::engine::ComponentRegistry::Instance().Register<ClassType>(                           \
            #ClassType, std::function<void(::engine::ClassBuilder<ClassType>&)>(__VA_ARGS__)); \
    }
