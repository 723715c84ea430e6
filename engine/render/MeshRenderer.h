#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A solid primitive the client draws at its object's transform.
class MeshRenderer : public Component {
public:
    std::string primitive = "box";  // "box", "cylinder", "sphere", "capsule" or "plane"
    glm::vec3 size{1.0f};           // extents in local units, before the object's scale
    glm::vec3 center{0.0f};         // where the primitive's middle sits, in local units
    Color color;
    bool castShadow = true;
};

}  // namespace engine
