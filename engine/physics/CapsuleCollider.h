#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A standing capsule: always upright in the world, `height` from tip to tip. The radius
// follows the larger horizontal scale, the height the vertical one.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

    detail::Shape WorldShape() const override;

protected:
    glm::vec3 ShapeSizes() const override;
};

}  // namespace engine
