#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A box scaled with its object. Rotation turns it, and the box it occupies is the
// axis-aligned box around the turned one: exact for quarter turns, which is how walls
// and floors stand.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    bool walkable = false;  // a floor the navigation mesh is built on

    detail::Shape WorldShape() const override;

protected:
    glm::vec3 ShapeSizes() const override;
};

}  // namespace engine
