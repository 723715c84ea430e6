#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

enum class Key;
// Tap: a second pointer's tap on a button while the first is held (a second finger).
enum class PointerPhase : uint8_t { Down, Drag, Up, Tap };

// Hears everything from outside that a world's frames depend on, in the order the world
// takes it in: the interface's screen size, pointer input (interface pixels) and keys
// between frames, and each frame's times. A recording listens here; the game never does.
class WorldObserver {
public:
    virtual ~WorldObserver() = default;

    virtual void OnScreenSize(glm::vec2 size) = 0;
    virtual void OnPointer(PointerPhase phase, glm::vec2 position) = 0;
    virtual void OnKey(Key key, bool down) = 0;
    // Before the frame runs, with the times it was given.
    virtual void OnFrameBegin(float dt, double realDt) = 0;
    // After the frame, once its saved values are committed.
    virtual void OnFrameEnd() = 0;
};

}  // namespace engine
