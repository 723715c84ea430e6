#include "engine/physics/detail/Slide.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine::detail {

namespace {
// Sub-steps no longer than half the radius, so a fast move cannot skip through a thin wall.
constexpr float kStepPerRadius = 0.5f;
constexpr float kMinStep = 0.05f;
constexpr int kMaxSubSteps = 32;
// Pushing out of one wall can push into another; a few rounds settle a corner.
constexpr int kPushRounds = 3;
}  // namespace

glm::vec2 SlideCircle(const glm::vec2& start, const glm::vec2& move, float radius,
                      const std::vector<Shape>& walls) {
    if (walls.empty()) {
        return start + move;
    }
    const float distance = glm::length(move);
    if (distance <= 0.0f) {
        return start;
    }
    const float maxStep = std::max(radius * kStepPerRadius, kMinStep);
    const int subSteps =
        std::clamp(static_cast<int>(std::ceil(distance / maxStep)), 1, kMaxSubSteps);
    glm::vec2 position = start;
    glm::vec2 remaining = move;
    for (int step = 0; step < subSteps; ++step) {
        const glm::vec2 part = remaining / static_cast<float>(subSteps - step);
        position += part;
        remaining -= part;
        for (int round = 0; round < kPushRounds; ++round) {
            bool pushed = false;
            for (const Shape& wall : walls) {
                Push push;
                if (PenetrationFromAbove(position, radius, wall, push)) {
                    position += push.normal * push.depth;
                    // What is left of the move no longer heads into this wall.
                    remaining -= push.normal * std::min(0.0f, glm::dot(remaining, push.normal));
                    pushed = true;
                }
            }
            if (!pushed) {
                break;
            }
        }
    }
    return position;
}

}  // namespace engine::detail
