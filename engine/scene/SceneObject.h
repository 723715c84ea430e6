#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Component;
class World;

namespace detail {
// The component as a T, or null, as dynamic_cast says; defined in Component.h.
template <class T>
T* ComponentAs(Component* component);
}  // namespace detail

// A thing in a scene: a name, a tag, an active flag, a transform and components.
class SceneObject : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // It and every parent are active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Showing runs OnEnable of its components (and Awake the first time); hiding runs
    // OnDisable and stops their routines.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return world_; }
    // Rises with every object and component the world creates: unique while it lives.
    uint64_t creationOrder() const { return order_; }
    // True from Destroy() until the end of the frame removes it.
    bool destroying() const { return destroying_; }
    // Asks for the cache line of the flags above, for loops over many objects.
    void PrefetchFlags() const { __builtin_prefetch(&activeInHierarchy_); }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Searches this object first, then descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Defined in Component.h.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added here or removed: for caches of what is on it.
    // Never handed out twice, so it also tells one object from another made in its place.
    uint64_t componentsVersion() const { return componentsVersion_; }
    // False when no component ever added here has the step.
    bool anyComponentHasStep(uint8_t step) const { return (componentSteps_ & step) != 0; }

private:
    friend class Transform;
    friend class World;
    void OnParentChanged();
    void RefreshActiveInHierarchy();
    void ComponentsChanged();

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    int sceneId_ = 1;  // 0: kept across scene loads
    uint64_t order_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t componentsVersion_ = 0;
    uint8_t componentSteps_ = 0;  // every step of any component added
};

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& component : components_) {
        if (T* typed = detail::ComponentAs<T>(component.get())) {
            return typed;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (T* typed = detail::ComponentAs<T>(component.get())) {
            found.push_back(typed);
        }
    }
    return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const Transform* child : transform_.children()) {
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy_) {
        return found;
    }
    for (T* own : GetComponents<T>()) {
        found.push_back(own);
    }
    for (const Transform* child : transform_.children()) {
        for (T* deeper : child->gameObject().GetComponentsInChildren<T>(includeInactive)) {
            found.push_back(deeper);
        }
    }
    return found;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (T* found = t->gameObject().GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace engine
