/*
 * Answers lookups by name for classes, fields and operations, and by C++ type for class names. The
 * finders return pointers into the registry's own maps, and null for an unknown name.
 */
#include "engine/data/Registry.h"

namespace engine {

const std::string& BoundCall::operationName() const {
    // Static because the caller gets a reference, which must still be valid after the return when
    // no operation is bound.
    static const std::string none;
    return operation_ ? operation_->name : none;
}

const FieldInfo* ComponentClass::FindField(const std::string& field) const {
    auto it = fields.find(field);
    return it == fields.end() ? nullptr : &it->second;
}

const Operation* ComponentClass::FindOperation(const std::string& operation) const {
    auto it = operations.find(operation);
    return it == operations.end() ? nullptr : &it->second;
}

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on the first call, so registrations that run during static initialisation find it
    // ready whatever the order of the sources.
    static ComponentRegistry registry;
    return registry;
}

const ComponentClass* ComponentRegistry::Find(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const std::type_info& type) const {
    auto it = names_.find(std::type_index(type));
    return it == names_.end() ? std::string() : it->second;
}

std::string ComponentLabel(const std::type_info& type) {
    std::string name = ComponentRegistry::Instance().NameOf(type);
    return name.empty() ? std::string("the wanted component") : name;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, cls] : classes_) {
        names.push_back(name);
    }
    return names;
}

}  // namespace engine
