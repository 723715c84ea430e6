#pragma once

#include <string>

#include <glm/vec2.hpp>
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
    // A pattern over the colour, laid on the shape's local x and z: "" for none, or
    // "stripes" (lighter bands across z, one per texture unit).
    std::string texture;
    glm::vec2 textureScale{1.0f};   // texture units across the shape's width and length
    glm::vec2 textureOffset{0.0f};  // in texture units; effects move it to scroll the pattern
};

}  // namespace engine
