/*
 * Turns JSON values into typed field values in two stages. Parse checks the value's form, throws
 * DataError on a mismatch and returns an assigner that holds the parsed value by copy, so the JSON
 * need not outlive it. Running the assigner writes the field; references are looked up only then,
 * through the ResolveContext, and a failed lookup is reported with the field's pointer. Bound
 * calls are the exception: their class and operation are looked up while parsing, so component
 * classes must be registered before that.
 */
#include "engine/data/FieldCodec.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/data/Registry.h"
#include "engine/scene/Transform.h"

namespace engine {

std::string Describe(const nlohmann::json& value) {
    std::string text = value.dump();
    // Keeps error messages short: a dump of 41 bytes or more becomes its first 37 and three dots,
    // 40 in all.
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

Assign<bool> FieldCodec<bool>::Parse(const nlohmann::json& v) {
    if (!v.is_boolean()) {
        throw DataError("expected true or false, got " + Describe(v));
    }
    const bool value = v.get<bool>();
    return [value](bool& target, ResolveContext&, const std::string&) { target = value; };
}

Assign<int> FieldCodec<int>::Parse(const nlohmann::json& v) {
    // A number written with a fraction, such as 3.0, is refused even when its value is whole.
    if (!v.is_number_integer()) {
        throw DataError("expected an integer, got " + Describe(v));
    }
    // A number above the signed 64-bit range is kept unsigned and would read as negative.
    const bool tooLarge =
        v.is_number_unsigned() &&
        v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max());
    // The zero is a placeholder that is never assigned, since tooLarge leads to the throw below.
    // For example, 3000000000 is caught by tooLarge, while -3000000000 is read as signed and fails
    // the lower bound.
    const auto wide = tooLarge ? int64_t{0} : v.get<int64_t>();
    if (tooLarge || wide < std::numeric_limits<int>::min() ||
        wide > std::numeric_limits<int>::max()) {
        throw DataError("expected an integer from -2147483648 to 2147483647, got " + Describe(v));
    }
    const int value = static_cast<int>(wide);
    return [value](int& target, ResolveContext&, const std::string&) { target = value; };
}

namespace {
float ParseFloat(const nlohmann::json& v) {
    if (!v.is_number()) {
        throw DataError("expected a number, got " + Describe(v));
    }
    const double value = v.get<double>();
    // The bound lies well below the largest float, about 3.4e38, so the narrowing cast cannot
    // overflow to infinity.
    if (!std::isfinite(value) || std::fabs(value) > 1e30) {
        throw DataError("expected a finite number, got " + Describe(v));
    }
    return static_cast<float>(value);
}

// Reads a list of exactly N numbers. A wrong length is reported with the expected form in what,
// while a bad element is reported by ParseFloat with that element's own text.
template <int N>
std::array<float, N> ParseNumbers(const nlohmann::json& v, const char* what) {
    if (!v.is_array() || v.size() != N) {
        throw DataError(std::string("expected ") + what + ", got " + Describe(v));
    }
    std::array<float, N> out{};
    for (int i = 0; i < N; ++i) {
        out[static_cast<size_t>(i)] = ParseFloat(v[static_cast<size_t>(i)]);
    }
    return out;
}
}  // namespace

Assign<float> FieldCodec<float>::Parse(const nlohmann::json& v) {
    const float value = ParseFloat(v);
    return [value](float& target, ResolveContext&, const std::string&) { target = value; };
}

Assign<std::string> FieldCodec<std::string>::Parse(const nlohmann::json& v) {
    if (!v.is_string()) {
        throw DataError("expected a text, got " + Describe(v));
    }
    std::string value = v.get<std::string>();
    return [value](std::string& target, ResolveContext&, const std::string&) { target = value; };
}

Assign<glm::vec2> FieldCodec<glm::vec2>::Parse(const nlohmann::json& v) {
    const auto n = ParseNumbers<2>(v, "[x, y]");
    const glm::vec2 value(n[0], n[1]);
    return [value](glm::vec2& target, ResolveContext&, const std::string&) { target = value; };
}

Assign<glm::vec3> FieldCodec<glm::vec3>::Parse(const nlohmann::json& v) {
    const auto n = ParseNumbers<3>(v, "[x, y, z]");
    const glm::vec3 value(n[0], n[1], n[2]);
    return [value](glm::vec3& target, ResolveContext&, const std::string&) { target = value; };
}

Assign<Color> FieldCodec<Color>::Parse(const nlohmann::json& v) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
        throw DataError("expected a colour [r, g, b, a] of bytes, got " + Describe(v));
    }
    // Starts opaque, so [10, 20, 30] becomes 10, 20, 30, 255 and only a fourth element changes the
    // alpha.
    uint8_t bytes[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < v.size(); ++i) {
        // Compared as double because an integer above the signed 64-bit range would wrap if read
        // as int64_t first; after this check the casts below lose nothing.
        if (!v[i].is_number_integer() || v[i].get<double>() < 0 || v[i].get<double>() > 255) {
            throw DataError("expected colour bytes 0 to 255, got " + Describe(v));
        }
        bytes[i] = static_cast<uint8_t>(v[i].get<int64_t>());
    }
    const Color value{bytes[0], bytes[1], bytes[2], bytes[3]};
    return [value](Color& target, ResolveContext&, const std::string&) { target = value; };
}

Assign<PrefabRef> FieldCodec<PrefabRef>::Parse(const nlohmann::json& v) {
    if (v.is_null()) {
        return [](PrefabRef& target, ResolveContext&, const std::string&) { target.reset(); };
    }
    // The string test must come first, since reading another type as a string throws the JSON
    // library's own error instead of a DataError. The size test refuses a bare "#".
    if (!v.is_string() || v.get<std::string>().size() < 2 || v.get<std::string>()[0] != '#') {
        throw DataError("expected a template \"#name\", got " + Describe(v));
    }
    const std::string name = v.get<std::string>().substr(1);
    // The lookup waits until the assigner runs, so a template need not be known when its name is
    // parsed.
    return [name](PrefabRef& target, ResolveContext& context, const std::string& pointer) {
        target = context.FindTemplate(name);
        if (!target) {
            context.Fail(pointer, "no template named \"" + name + "\"");
        }
    };
}

// Splits a reference into object id, child path and class name, the last two optional.
// "@shop/door/sign:Pad" gives id "shop", childPath "door/sign" and className "Pad": the class is
// cut off first, then the first slash ends the id and later slashes stay in the child path.
ObjectPath ParseObjectPath(const nlohmann::json& v) {
    if (!v.is_string()) {
        throw DataError("expected a reference \"@id\", got " + Describe(v));
    }
    const std::string text = v.get<std::string>();
    if (text.size() < 2 || text[0] != '@') {
        throw DataError("expected a reference \"@id\", got " + Describe(v));
    }
    ObjectPath path;
    std::string rest = text.substr(1);
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        path.className = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
        if (path.className.empty()) {
            throw DataError("expected a class name after ':' in " + Describe(v));
        }
    }
    const size_t slash = rest.find('/');
    // With no slash, substr gets npos as its length and takes the whole rest.
    path.id = rest.substr(0, slash);
    if (slash != std::string::npos) {
        path.childPath = rest.substr(slash + 1);
    }
    if (path.id.empty()) {
        throw DataError("expected an object id after '@' in " + Describe(v));
    }
    return path;
}

// Finds the object by id, then walks to the child if the path names one. Each failure is reported
// here, so callers need only pass the null on without a second message.
SceneObject* ResolveObject(const ObjectPath& path, ResolveContext& context,
                           const std::string& pointer) {
    SceneObject* object = context.FindObject(path.id);
    if (object == nullptr) {
        context.Fail(pointer, "no object with id \"" + path.id + "\"");
        return nullptr;
    }
    if (!path.childPath.empty()) {
        Transform* child = object->transform().Find(path.childPath);
        if (child == nullptr) {
            context.Fail(pointer, "\"" + path.id + "\" has no child \"" + path.childPath + "\"");
            return nullptr;
        }
        object = &child->gameObject();
    }
    return object;
}

// Finds the component a reference means on its object. Without a class name firstOfType chooses;
// with one, the registered class finds its component and isWanted then checks that it suits the
// field. Null comes back after a failure has been reported.
Component* ResolveComponent(const ObjectPath& path, ResolveContext& context,
                            const std::string& pointer,
                            const std::function<Component*(SceneObject&)>& firstOfType,
                            const std::function<bool(Component&)>& isWanted,
                            const std::string& wantedName) {
    SceneObject* object = ResolveObject(path, context, pointer);
    if (object == nullptr) {
        return nullptr;
    }
    Component* found = nullptr;
    if (path.className.empty()) {
        found = firstOfType(*object);
    } else if (const ComponentClass* cls = ComponentRegistry::Instance().Find(path.className)) {
        found = cls->firstOn(*object);
        // The named class may be real and present yet not fit the field, which deserves a
        // different message from a missing component.
        if (found != nullptr && !isWanted(*found)) {
            context.Fail(pointer, path.className + " is not a " + wantedName);
            return nullptr;
        }
    } else {
        context.Fail(pointer, "unknown component \"" + path.className + "\"");
        return nullptr;
    }
    if (found == nullptr) {
        // Names what the data asked for, or the field's own type when the data gave no class.
        const std::string wanted = path.className.empty() ? wantedName : path.className;
        context.Fail(pointer, "\"" + path.id + "\" has no " + wanted);
    }
    return found;
}

void CheckFieldRule(FieldRule rule, const nlohmann::json& value) {
    // Only for values already parsed as numbers, because get<double> throws the JSON library's own
    // error on a text. Zero is refused along with negatives.
    if (rule == FieldRule::Positive && !(value.get<double>() > 0)) {
        throw DataError("expected a number above 0, got " + Describe(value));
    }
}

// Null means no reference and gives an empty optional; a malformed reference still throws.
std::optional<ObjectPath> ParseOptionalObjectPath(const nlohmann::json& v) {
    if (v.is_null()) {
        return std::nullopt;
    }
    return ParseObjectPath(v);
}

void ParseListItems(const nlohmann::json& v,
                    const std::function<void(const nlohmann::json& item)>& parseItem) {
    if (!v.is_array()) {
        throw DataError("expected a list, got " + Describe(v));
    }
    for (size_t i = 0; i < v.size(); ++i) {
        try {
            parseItem(v[i]);
        } catch (const DataError& e) {
            // Rebuilds the error with this item's index in front, so nested lists compose a full
            // path as it unwinds. A fault in the second item of the first inner list leaves the
            // inner call as "/1" and the outer one as "/0/1".
            DataError inner(e.what());
            inner.subPointer = "/" + std::to_string(i) + e.subPointer;
            throw inner;
        }
    }
}

Assign<Ref<SceneObject>> FieldCodec<Ref<SceneObject>>::Parse(const nlohmann::json& v) {
    if (v.is_null()) {
        return
            [](Ref<SceneObject>& target, ResolveContext&, const std::string&) { target.reset(); };
    }
    ObjectPath path = ParseObjectPath(v);
    // The field holds the object itself, so a class name could have no effect and is refused
    // rather than ignored.
    if (!path.className.empty()) {
        throw DataError("expected an object reference without a class, got " + Describe(v));
    }
    return [path](Ref<SceneObject>& target, ResolveContext& context, const std::string& pointer) {
        target.reset(ResolveObject(path, context, pointer));
    };
}

namespace {
CallArg ParseCallArg(const nlohmann::json& v) {
    if (v.is_null())
        return std::monostate{};
    if (v.is_boolean())
        return v.get<bool>();
    // Must stand before the is_number test, which integers also pass; otherwise 3 would reach the
    // operation as a float.
    if (v.is_number_integer())
        return static_cast<int>(v.get<int64_t>());
    if (v.is_number())
        return ParseFloat(v);
    if (v.is_string())
        return v.get<std::string>();
    // Two numbers are the only list an argument may be, and they become a vec2.
    if (v.is_array() && v.size() == 2) {
        const auto n = ParseNumbers<2>(v, "[x, y]");
        return glm::vec2(n[0], n[1]);
    }
    throw DataError("expected a plain argument, got " + Describe(v));
}
}  // namespace

// "@id:Class.Operation", or {"call": "@id:Class.Operation", "arg": value}.
Assign<BoundCall> FieldCodec<BoundCall>::Parse(const nlohmann::json& v) {
    if (v.is_null()) {
        return [](BoundCall& target, ResolveContext&, const std::string&) { target = BoundCall(); };
    }
    // Both written forms meet here: a plain string is used as it is, and an object puts its "call"
    // value in its place.
    nlohmann::json target = v;
    CallArg arg;
    if (v.is_object()) {
        if (!v.contains("call")) {
            throw DataError("expected {\"call\": \"@id:Class.Operation\"}, got " + Describe(v));
        }
        target = v["call"];
        if (v.contains("arg")) {
            arg = ParseCallArg(v["arg"]);
        }
    }
    if (!target.is_string()) {
        throw DataError("expected \"@id:Class.Operation\", got " + Describe(v));
    }
    const std::string text = target.get<std::string>();
    const size_t colon = text.find(':');
    // The last dot begins the operation, so ids and child paths may contain dots. In
    // "@shop:Pad.Buy" the colon is at 5 and the dot at 9, giving class "Pad" and operation "Buy".
    // A dot found only before the colon means no operation was given.
    const size_t dot = text.rfind('.');
    if (colon == std::string::npos || dot == std::string::npos || dot < colon) {
        throw DataError("expected \"@id:Class.Operation\", got " + Describe(v));
    }
    const std::string className = text.substr(colon + 1, dot - colon - 1);
    const std::string opName = text.substr(dot + 1);
    const ComponentClass* cls = ComponentRegistry::Instance().Find(className);
    if (cls == nullptr) {
        throw DataError("unknown component \"" + className + "\"");
    }
    // The assigner and the BoundCall keep this as a plain pointer, so the registered class and its
    // operations must stay in place as long as either is used.
    const Operation* operation = cls->FindOperation(opName);
    if (operation == nullptr) {
        throw DataError(className + " has no operation \"" + opName + "\"");
    }
    // The text up to the last dot, "@shop:Pad" in the example, is an ordinary reference, so ids
    // and child paths follow the same rules as elsewhere.
    ObjectPath path = ParseObjectPath(nlohmann::json(text.substr(0, dot)));
    return [path, cls, operation, arg](BoundCall& target, ResolveContext& context,
                                       const std::string& pointer) {
        Component* component = ResolveComponent(
            path, context, pointer, cls->firstOn,
            [cls](Component& c) { return cls->isInstance(c); }, cls->name);
        // After a failed lookup the field becomes an unbound call, replacing any earlier binding.
        target = component ? BoundCall(Ref<Component>(component), operation, arg) : BoundCall();
    };
}

}  // namespace engine
