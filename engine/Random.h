#pragma once

#include <cstdint>
#include <random>

#include <glm/vec3.hpp>

namespace engine {

// The world's one seeded generator. Integer ranges exclude their upper end; float
// ranges include both ends.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}

    void Seed(uint64_t seed) { engine_.seed(seed); }
    // a..b-1; returns a when the range is empty.
    int Range(int a, int b);
    // a..b inclusive.
    float Range(float a, float b);
    // A point inside the sphere of radius 1, uniformly.
    glm::vec3 InsideUnitSphere();
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
