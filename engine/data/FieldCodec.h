#pragma once

// How a scene file's value becomes a field's value. The JSON value stays declared only:
// a component that registers its fields compiles these templates without the JSON
// library; the loader's own sources parse.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/Color.h"
#include "engine/data/Call.h"
#include "engine/data/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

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

// What a field's value must be besides its type: times between repeats and durations that
// are 0 or less would repeat every frame or never finish.
enum class FieldRule { Any, Positive };

// Throws DataError when a number breaks its field's rule.
void CheckFieldRule(FieldRule rule, const nlohmann::json& value);

// "@id" or "@id/child/grandchild": an object of the tree being built.
struct ObjectPath {
    std::string id;
    std::string childPath;
    std::string className;  // after ':' when given
};
ObjectPath ParseObjectPath(const nlohmann::json& v);
// Null for no object, else as ParseObjectPath.
std::optional<ObjectPath> ParseOptionalObjectPath(const nlohmann::json& v);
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

// The class name an error about a Ref to this type uses.
std::string ComponentLabel(const std::type_info& type);

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Assign<Ref<T>> Parse(const nlohmann::json& v) {
        std::optional<ObjectPath> path = ParseOptionalObjectPath(v);
        if (!path) {
            return [](Ref<T>& target, ResolveContext&, const std::string&) { target.reset(); };
        }
        return [path = *path](Ref<T>& target, ResolveContext& context, const std::string& pointer) {
            Component* found = ResolveComponent(
                path, context, pointer,
                [](SceneObject& object) -> Component* { return object.GetComponent<T>(); },
                [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
                ComponentLabel(typeid(T)));
            target.reset(found ? dynamic_cast<T*>(found) : nullptr);
        };
    }
};

// Hands each item of a list to parseItem; an item's error gets its index in subPointer.
void ParseListItems(const nlohmann::json& v,
                    const std::function<void(const nlohmann::json& item)>& parseItem);

template <class T>
struct FieldCodec<std::vector<T>> {
    static Assign<std::vector<T>> Parse(const nlohmann::json& v) {
        std::vector<Assign<T>> items;
        ParseListItems(v, [&items](const nlohmann::json& item) {
            items.push_back(FieldCodec<T>::Parse(item));
        });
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

}  // namespace engine
