#include "engine/input/InputService.h"

#include "engine/scene/World.h"
#include "engine/scene/WorldObserver.h"

namespace engine {

void InputService::SetKey(Key key, bool down) {
    if (WorldObserver* observer = world().observer()) {
        observer->OnKey(key, down);
    }
    KeyState& state = keys_[static_cast<int>(key)];
    if (down && !state.held) {
        // Presses reported during a frame belong to the next one, which is the first
        // that can react to them from its start.
        state.downFrame = world().time().frameCount + 1;
    }
    state.held = down;
}

bool InputService::GetKey(Key key) const {
    return keys_[static_cast<int>(key)].held;
}

bool InputService::GetKeyDown(Key key) const {
    const uint64_t downFrame = keys_[static_cast<int>(key)].downFrame;
    const uint64_t frame = world().time().frameCount;
    return downFrame != 0 && downFrame == frame;
}

}  // namespace engine
