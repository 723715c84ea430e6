#pragma once

#include <cmath>

#include <glm/vec3.hpp>

namespace engine {

// How far apart two points are over the ground (x and z), by float operations alone: each is
// rounded the same way by every compiler and machine, where the C libraries' hypot differ
// in the last bit (glibc rounds the root of the double sum, musl the root of the sum
// rounded first) and the browser's build would walk another game.
inline float DistanceXZ(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace engine
