#include "engine/Random.h"

#include <glm/geometric.hpp>

namespace engine {

namespace {
constexpr uint64_t kFloatSteps = uint64_t{1} << 24;
}

uint64_t Random::Below(uint64_t count) {
    // 2^64 mod count: the words under it are the incomplete block.
    const uint64_t incomplete = (0 - count) % count;
    uint64_t word = engine_();
    while (word < incomplete) {
        word = engine_();
    }
    return word % count;
}

int Random::Range(int a, int b) {
    if (b <= a) {
        return a;
    }
    const uint64_t count = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(Below(count)));
}

float Random::Range(float a, float b) {
    if (b <= a) {
        return a;
    }
    const float t = static_cast<float>(Below(kFloatSteps + 1)) / static_cast<float>(kFloatSteps);
    return a + (b - a) * t;
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        // One draw a statement: the order of a call's arguments differs between compilers.
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        const glm::vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

}  // namespace engine
