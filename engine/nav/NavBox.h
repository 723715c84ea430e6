#pragma once

#include <glm/vec3.hpp>

namespace engine {

// One box of the world as the navigation mesh sees it: a floor whose top face agents walk
// on, or a solid obstacle they walk around.
struct NavBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool walkable = false;
};

}  // namespace engine
