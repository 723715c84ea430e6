#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

// The middle of the first trigger volume on the object, at floor height: where a pad is
// stood on.
glm::vec3 VolumeCentre(const engine::SceneObject& object);

// The same for an object read again and again: its colliders are remembered while no
// component is added to it or removed, so a read costs no search by type. Triggers, poses
// and sizes are still read afresh each time. No two objects share a components version, so
// one instance may be handed different objects.
class RememberedVolumeCentre {
public:
    glm::vec3 Of(const engine::SceneObject& object);

private:
    uint64_t componentsVersion_ = 0;  // 0: nothing remembered yet
    std::vector<const engine::Collider*> colliders_;
};
