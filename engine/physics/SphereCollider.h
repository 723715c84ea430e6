#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A ball; the radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    detail::Shape WorldShape() const override;

protected:
    glm::vec3 ShapeSizes() const override;
};

}  // namespace engine
