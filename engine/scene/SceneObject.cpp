/*
 * Keeps an object's effective active state in step with its own flag and its parent, and hands
 * components over to the world. A change of flag or parent that alters the effective state sends
 * the subtree through the world's ActivateTree or DeactivateTree.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

uint64_t NextComponentsVersion() {
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

SceneObject::SceneObject(World& world, std::string name)
    : world_(world),
      name_(std::move(name)),
      transform_(*this),
      componentsVersion_(NextComponentsVersion()) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    activeSelf_ = active;
    const bool parentActive =
        transform_.parent() == nullptr || transform_.parent()->gameObject().activeInHierarchy();
    // Under a hidden parent only the flag changes. ActivateTree reads it once the parent is shown.
    if (!parentActive) {
        return;
    }
    if (active) {
        world_.ActivateTree(*this);
    } else {
        world_.DeactivateTree(*this);
    }
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Owner and list entry must be in place before RegisterComponent, which reads owner_ and may
    // run Awake at once.
    raw->owner_ = this;
    componentSteps_ |= raw->steps_;
    components_.push_back(std::move(component));
    ComponentsChanged();
    world_.RegisterComponent(raw);
    return raw;
}

void SceneObject::OnParentChanged() {
    // Still the state under the old parent, since reparenting does not refresh it before this
    // call.
    const bool before = activeInHierarchy_;
    const bool parentActive =
        transform_.parent() == nullptr || transform_.parent()->gameObject().activeInHierarchy();
    const bool after = activeSelf_ && parentActive;
    if (before == after) {
        return;
    }
    if (after) {
        world_.ActivateTree(*this);
    } else {
        world_.DeactivateTree(*this);
    }
}

void SceneObject::ComponentsChanged() {
    componentsVersion_ = NextComponentsVersion();
}

void SceneObject::RefreshActiveInHierarchy() {
    const bool parentActive =
        transform_.parent() == nullptr || transform_.parent()->gameObject().activeInHierarchy();
    activeInHierarchy_ = activeSelf_ && parentActive;
}

}  // namespace engine
