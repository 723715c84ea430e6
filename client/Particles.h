#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "client/Batch2D.h"
#include "client/CameraView.h"
#include "engine/Color.h"

namespace client {

// Bursts of small sprites that fly up and fade: money, level-ups, hits. A fixed pool;
// when it is full the oldest sprites give way.
class Particles {
public:
    // The colour comes from the id: "coins" gold, "levelup" blue, "punch" white,
    // "confetti" every colour, anything else a soft yellow.
    void Burst(const std::string& id, const glm::vec3& at);
    void Update(float dt);
    void Draw(const CameraView& camera, Batch2D& batch) const;

private:
    struct Sprite {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float life = 0.0f;  // 0: free
        float size = 0.0f;  // world units
        engine::Color color;
    };

    float Random01();
    engine::Color ColourFor(const std::string& id);

    std::array<Sprite, 512> sprites_{};
    size_t next_ = 0;
    uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace client
