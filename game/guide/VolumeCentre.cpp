/*
 * Finds the bottom centre of an object's first trigger collider and falls back to the object's own
 * position when it has none. Both entry points run the same search; the remembering one only
 * replaces the component lookup with a cached list.
 */
#include "game/guide/VolumeCentre.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace {

template <class Colliders>
glm::vec3 FirstTriggerCentre(const Colliders& colliders, const engine::SceneObject& object) {
    for (const engine::Collider* collider : colliders) {
        if (collider->isTrigger) {
            const engine::Bounds bounds = collider->WorldBounds();
            glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
            // Bounds from y 0 to 2 give 0 here, not the midpoint 1.
            centre.y = bounds.min.y;
            return centre;
        }
    }
    return object.transform().position();
}

}  // namespace

glm::vec3 VolumeCentre(const engine::SceneObject& object) {
    return FirstTriggerCentre(object.GetComponents<engine::Collider>(), object);
}

glm::vec3 RememberedVolumeCentre::Of(const engine::SceneObject& object) {
    // Raw pointers are reused only while the version matches, since a removed collider would leave
    // one dangling.
    if (componentsVersion_ != object.componentsVersion()) {
        colliders_.clear();
        for (const engine::Collider* collider : object.GetComponents<engine::Collider>()) {
            colliders_.push_back(collider);
        }
        componentsVersion_ = object.componentsVersion();
    }
    return FirstTriggerCentre(colliders_, object);
}
