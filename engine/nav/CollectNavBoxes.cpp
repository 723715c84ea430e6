/*
 * Goes once over the world's live objects and sorts each enabled collider into a floor, an
 * obstacle or nothing for the navigation mesh.
 */
#include "engine/nav/CollectNavBoxes.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

bool MovesOnItsOwn(const SceneObject& object) {
    return object.GetComponentInParent<Rigidbody>() != nullptr ||
           object.GetComponentInParent<CharacterController>() != nullptr ||
           object.GetComponentInParent<NavMeshAgent>() != nullptr;
}

}  // namespace

std::vector<NavBox> CollectNavBoxes(const World& world) {
    std::vector<NavBox> boxes;
    for (const auto& object : world.objects()) {
        if (!object->activeInHierarchy() || object->destroying()) {
            continue;
        }
        for (const Collider* collider : object->GetComponents<Collider>()) {
            if (!collider->enabled()) {
                continue;
            }
            const auto* box = dynamic_cast<const BoxCollider*>(collider);
            const bool floor = box != nullptr && box->walkable;
            // The floor test comes first, so a walkable box counts even as a trigger or on a
            // moving object. Any other collider on a mover is dropped, or the mesh would keep a
            // hole where the mover once stood.
            if (!floor && (collider->isTrigger || MovesOnItsOwn(*object))) {
                continue;
            }
            // Only the two corners go on, so a collider that doesn't fill its bounds still blocks
            // all of them.
            const Bounds bounds = collider->WorldBounds();
            boxes.push_back(NavBox{bounds.min, bounds.max, floor});
        }
    }
    return boxes;
}

}  // namespace engine
