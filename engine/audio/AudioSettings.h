#pragma once

#include <algorithm>

#include "engine/scene/Service.h"

namespace engine {

// The world's master volume: the game's sound switch sets it, the client's mixer follows
// it every frame. Headless it is only a number.
class AudioService : public Service {
public:
    explicit AudioService(World& world) : Service(world) {}

    // Clamps into [0, 1]: 0 is silence, 1 full volume.
    void SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }
    float masterVolume() const { return masterVolume_; }

private:
    float masterVolume_ = 1.0f;
};

}  // namespace engine
