/*
 * Keeps short-lived sprites in a fixed ring of slots and draws them as soft dots. Burst fills the
 * next slots with randomised motion, size and lifetime, Update ages and moves the live ones, and
 * Draw projects them into the 2D batch. A slot's life ties these together: above zero it is live,
 * at zero both loops skip it.
 */
#include "client/Particles.h"

namespace client {
namespace {

constexpr int kPerBurst = 10;
constexpr float kGravity = 9.0f;

bool Mentions(const std::string& id, const char* word) {
    return id.find(word) != std::string::npos;
}

const engine::Color kConfetti[] = {
    {255, 90, 90, 255},  {255, 210, 60, 255},  {80, 200, 120, 255},
    {80, 160, 255, 255}, {200, 110, 255, 255},
};

}  // namespace

// Money is gold, level-ups blue, hits white, confetti every colour, the rest soft yellow.
engine::Color Particles::ColourFor(const std::string& id) {
    // The first match wins, so an id with both "coin" and "hit" is gold.
    if (Mentions(id, "coin") || Mentions(id, "money") || Mentions(id, "pay"))
        return {255, 206, 64, 255};
    if (Mentions(id, "level") || Mentions(id, "star"))
        return {110, 200, 255, 255};
    if (Mentions(id, "punch") || Mentions(id, "hit"))
        return {255, 255, 255, 255};
    if (Mentions(id, "confetti"))
        return kConfetti[static_cast<size_t>(Random01() * 4.999f)];
    // Random01 can return exactly 1; the factor just under 5 then gives index 4, the last colour.
    return {255, 240, 170, 255};
}

// The client's own generator: feel must never draw from the game's seeded one.
float Particles::Random01() {
    // Xorshift never leaves zero, so the seed must start non-zero.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void Particles::Burst(const std::string& id, const glm::vec3& at) {
    for (int i = 0; i < kPerBurst; ++i) {
        Sprite& sprite = sprites_[next_];
        // Moves on without checking that the slot is free, so a full ring overwrites its oldest
        // sprites.
        next_ = (next_ + 1) % sprites_.size();
        sprite.position = at + glm::vec3(0.0f, 0.5f, 0.0f);
        sprite.velocity = {(Random01() - 0.5f) * 3.0f, 3.5f + Random01() * 2.5f,
                           (Random01() - 0.5f) * 3.0f};
        sprite.age = 0.0f;
        sprite.life = 0.6f + Random01() * 0.4f;
        sprite.size = 0.16f + Random01() * 0.1f;
        // Picked per sprite, so one confetti burst mixes colours.
        sprite.color = ColourFor(id);
    }
}

void Particles::Update(float dt) {
    for (Sprite& sprite : sprites_) {
        if (sprite.life <= 0.0f) {
            continue;
        }
        sprite.age += dt;
        if (sprite.age >= sprite.life) {
            // Frees the slot; survivors have age below life, which keeps Draw's alpha from going
            // negative.
            sprite.life = 0.0f;
            continue;
        }
        sprite.velocity.y -= kGravity * dt;
        sprite.position += sprite.velocity * dt;
    }
}

void Particles::Draw(const CameraView& camera, Batch2D& batch) const {
    for (const Sprite& sprite : sprites_) {
        glm::vec2 pixel;
        if (sprite.life <= 0.0f || !camera.Project(sprite.position, &pixel)) {
            continue;
        }
        // Size is a diameter in world units, hence the half.
        const float radius =
            0.5f * sprite.size * camera.PixelsPerUnit(camera.Depth(sprite.position));
        Quad2D quad;
        quad.min = pixel - glm::vec2(radius);
        quad.max = pixel + glm::vec2(radius);
        quad.color = sprite.color;
        quad.color.a = static_cast<uint8_t>(255.0f * (1.0f - sprite.age / sprite.life));
        quad.shape = Shape::SoftDot;
        batch.Add(quad);
    }
}

}  // namespace client
