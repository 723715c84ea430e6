#pragma once

#include <cstdint>
#include <random>

#include <glm/vec3.hpp>

namespace engine {

// The world's one seeded generator. Integer ranges exclude their upper end; float
// ranges include both ends.
//
// A seed must play the same game on every compiler and platform. The Mersenne Twister's
// words are the same everywhere, but the standard library's distributions are not (each
// library maps words to ranges its own way), so every draw is mapped here: an integer
// range takes one 64-bit word, redrawn in the rare case it falls in the incomplete last
// block that would favour small values; a float range takes an integer step out of
// 2^24 + 1 evenly spaced points from a to b.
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
    // 0..count-1, for count >= 1.
    uint64_t Below(uint64_t count);

    std::mt19937_64 engine_;
};

}  // namespace engine
