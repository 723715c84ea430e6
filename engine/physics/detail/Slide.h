#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/physics/detail/Shape.h"

namespace engine::detail {

// Seen from above: moves a circle from `start` by `move`, pushing it out of the walls and
// letting it slide along them instead of stopping dead. Returns where it ends up.
glm::vec2 SlideCircle(const glm::vec2& start, const glm::vec2& move, float radius,
                      const std::vector<Shape>& walls);

}  // namespace engine::detail
