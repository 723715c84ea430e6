#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Bounds.h"

namespace engine::detail {

// A collider reduced to what overlap tests need. Spheres and capsules are both "rounded":
// every point within `radius` of an upright segment from (x, bottom, z) to (x, top, z).
struct Shape {
    enum class Kind : uint8_t { Box, Rounded };
    Kind kind = Kind::Box;
    Bounds bounds;
    glm::vec3 axisBase{0.0f};  // rounded: the segment's lower end
    float axisLength = 0.0f;   // rounded: zero for a sphere
    float radius = 0.0f;
};

Shape BoxShape(const glm::vec3& center, const glm::vec3& halfExtents);
Shape SphereShape(const glm::vec3& center, float radius);
// An upright capsule `height` tall from tip to tip; a height under two radii is a sphere.
Shape CapsuleShape(const glm::vec3& center, float radius, float height);

// True when the two solids share a point (touching counts).
bool Overlaps(const Shape& a, const Shape& b);

// Seen from above, how far a circle has sunk into a solid and the way out of it.
struct Push {
    glm::vec2 normal{0.0f};
    float depth = 0.0f;
};
// False when the circle at `c` (x, z) with radius `r` is clear of the solid's outline.
bool PenetrationFromAbove(const glm::vec2& c, float r, const Shape& solid, Push& push);

}  // namespace engine::detail
