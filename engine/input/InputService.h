#pragma once

#include <cstdint>

#include "engine/scene/Service.h"

namespace engine {

enum class Key { W, A, S, D, Up, Down, Left, Right, Escape, F12 };

// The keyboard as the client reports it between frames.
class InputService : public Service {
public:
    explicit InputService(World& world) : Service(world) {}

    void SetKey(Key key, bool down);
    // Held now.
    bool GetKey(Key key) const;
    // Went down before the frame that is running: true for that whole frame, even when
    // the key was let go again before the frame began (a quick tap).
    bool GetKeyDown(Key key) const;

private:
    static constexpr int kKeyCount = static_cast<int>(Key::F12) + 1;
    struct KeyState {
        bool held = false;
        uint64_t downFrame = 0;  // the first frame to see it go down; 0: never
    };

    KeyState keys_[kKeyCount];
};

}  // namespace engine
