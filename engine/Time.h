#pragma once

#include <cstdint>

namespace engine {

// Clocks of one world. Inside physics steps deltaTime is the fixed step.
struct Time {
    float deltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;      // game seconds since the world began
    double realTime = 0.0;  // wall seconds in the client, the simulated clock headless
    uint64_t frameCount = 0;
    static constexpr float kMaxFrameTime = 0.1f;
};

}  // namespace engine
