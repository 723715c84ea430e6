#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/Color.h"
#include "engine/data/Call.h"
#include "engine/data/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class ComponentClass;
class World;

// A value in a scene file that does not fit its field; the loader adds file and pointer.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
    std::string subPointer;  // below the field, e.g. "/3" for a list's fourth item
};

// What resolving references needs: the objects of the tree being built by id, and the
// templates by name. Failures are collected, each with its JSON pointer.
class ResolveContext {
public:
    virtual ~ResolveContext() = default;
    virtual SceneObject* FindObject(const std::string& id) const = 0;
    virtual PrefabRef FindTemplate(const std::string& name) const = 0;
    virtual void Fail(const std::string& pointer, const std::string& message) = 0;
};

// A decoded field value waiting for its component (references resolve when applied).
template <class T>
using Assign = std::function<void(T& target, ResolveContext& context, const std::string& pointer)>;

std::string Describe(const nlohmann::json& value);

// Turns a JSON value into an assignment for a field of type T, or throws DataError.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static Assign<bool> Parse(const nlohmann::json& v);
};
template <>
struct FieldCodec<int> {
    static Assign<int> Parse(const nlohmann::json& v);
};
template <>
struct FieldCodec<float> {
    static Assign<float> Parse(const nlohmann::json& v);
};
template <>
struct FieldCodec<std::string> {
    static Assign<std::string> Parse(const nlohmann::json& v);
};
template <>
struct FieldCodec<glm::vec2> {
    static Assign<glm::vec2> Parse(const nlohmann::json& v);
};
template <>
struct FieldCodec<glm::vec3> {
    static Assign<glm::vec3> Parse(const nlohmann::json& v);
};
template <>
struct FieldCodec<Color> {
    static Assign<Color> Parse(const nlohmann::json& v);
};
template <>
struct FieldCodec<PrefabRef> {
    static Assign<PrefabRef> Parse(const nlohmann::json& v);
};
template <>
struct FieldCodec<BoundCall> {
    static Assign<BoundCall> Parse(const nlohmann::json& v);
};

// "@id" or "@id/child/grandchild": an object of the tree being built.
struct ObjectPath {
    std::string id;
    std::string childPath;
    std::string className;  // after ':' when given
};
ObjectPath ParseObjectPath(const nlohmann::json& v);
SceneObject* ResolveObject(const ObjectPath& path, ResolveContext& context,
                           const std::string& pointer);
// The component named by "@id:Class", or the first component of type test on the object.
Component* ResolveComponent(const ObjectPath& path, ResolveContext& context,
                            const std::string& pointer,
                            const std::function<Component*(SceneObject&)>& firstOfType,
                            const std::function<bool(Component&)>& isWanted,
                            const std::string& wantedName);

template <>
struct FieldCodec<Ref<SceneObject>> {
    static Assign<Ref<SceneObject>> Parse(const nlohmann::json& v);
};

// The class name a Ref<T> error message uses.
template <class T>
std::string TypeLabel();

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Assign<Ref<T>> Parse(const nlohmann::json& v) {
        if (v.is_null()) {
            return [](Ref<T>& target, ResolveContext&, const std::string&) { target.reset(); };
        }
        ObjectPath path = ParseObjectPath(v);
        return [path](Ref<T>& target, ResolveContext& context, const std::string& pointer) {
            Component* found = ResolveComponent(
                path, context, pointer,
                [](SceneObject& object) -> Component* { return object.GetComponent<T>(); },
                [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; }, TypeLabel<T>());
            target.reset(found ? dynamic_cast<T*>(found) : nullptr);
        };
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static Assign<std::vector<T>> Parse(const nlohmann::json& v) {
        if (!v.is_array()) {
            throw DataError("expected a list, got " + Describe(v));
        }
        std::vector<Assign<T>> items;
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                items.push_back(FieldCodec<T>::Parse(v[i]));
            } catch (const DataError& e) {
                DataError inner(e.what());
                inner.subPointer = "/" + std::to_string(i) + e.subPointer;
                throw inner;
            }
        }
        return
            [items](std::vector<T>& target, ResolveContext& context, const std::string& pointer) {
                target.clear();
                target.resize(items.size());
                for (size_t i = 0; i < items.size(); ++i) {
                    items[i](target[i], context, pointer + "/" + std::to_string(i));
                }
            };
    }
};

// What a field's value must be besides its type: times between repeats and durations that
// are 0 or less would repeat every frame or never finish.
enum class FieldRule { Any, Positive };

// How one field of a class is read from data.
struct FieldInfo {
    std::string name;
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
            Assign<F> assign = FieldCodec<F>::Parse(value);
            static_cast<void>(rule);  // only numbers have a rule to keep
            if constexpr (std::is_arithmetic_v<F>) {
                if (rule == FieldRule::Positive && !(value.get<double>() > 0)) {
                    throw DataError("expected a number above 0, got " + Describe(value));
                }
            }
            return std::function<void(Component&, ResolveContext&, const std::string&)>(
                [assign, member](Component& component, ResolveContext& context,
                                 const std::string& pointer) {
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
        ComponentClass& cls = classes_[name];
        cls.name = name;
        cls.create = [] { return Component::Make<C>(); };
        cls.firstOn = [](SceneObject& object) -> Component* { return object.GetComponent<C>(); };
        cls.isInstance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
        ClassBuilder<C> builder(cls);
        if (describe) {
            describe(builder);
        }
        names_[std::type_index(typeid(C))] = name;
        return true;
    }

    const ComponentClass* Find(const std::string& name) const;
    std::string NameOf(const std::type_info& type) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, ComponentClass> classes_;
    std::unordered_map<std::type_index, std::string> names_;
};

template <class T>
std::string TypeLabel() {
    std::string name = ComponentRegistry::Instance().NameOf(typeid(T));
    return name.empty() ? std::string("the wanted component") : name;
}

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
        static_assert(sizeof(T) == 0, "unsupported operation argument");
    }
}
}  // namespace detail

}  // namespace engine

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
