#pragma once

#include <glm/vec2.hpp>

namespace engine {
class World;
}

namespace client {

// Arrow keys and WASD steer like a thumb on the joystick: while no pointer is down and a
// direction is held, the joystick's pointer area gets a drag through UiService, down at
// the joystick background's resting place and out toward the direction by the
// background's height (at least the joystick's radius, so the push is full). The game
// sees the same joystick vector a finger would give.
class KeyboardSteering {
public:
    // direction: x right, y up; zero when no direction key is held. Call before the frame.
    void Update(engine::World& world, glm::vec2 direction);
    // Lets go at once (a real pointer is about to go down).
    void Release(engine::World& world);

private:
    bool Begin(engine::World& world);

    bool steering_ = false;
    glm::vec2 rest_{0.0f};
    float reach_ = 0.0f;
    glm::vec2 last_{0.0f};
};

}  // namespace client
