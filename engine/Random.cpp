#include "engine/Random.h"

#include <glm/geometric.hpp>

namespace engine {

int Random::Range(int a, int b) {
    if (b <= a) {
        return a;
    }
    std::uniform_int_distribution<int> dist(a, b - 1);
    return dist(engine_);
}

float Random::Range(float a, float b) {
    if (b <= a) {
        return a;
    }
    // 24 bits of mantissa over [0, 1] inclusive, so both ends can come up.
    std::uniform_int_distribution<uint32_t> dist(0, 1u << 24);
    const float t = static_cast<float>(dist(engine_)) / static_cast<float>(1u << 24);
    return a + (b - a) * t;
}

glm::vec3 Random::InsideUnitSphere() {
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (;;) {
        const glm::vec3 p(dist(engine_), dist(engine_), dist(engine_));
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

}  // namespace engine
