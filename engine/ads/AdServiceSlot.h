#pragma once

#include "engine/ads/AdService.h"
#include "engine/ads/LocalAdService.h"
#include "engine/scene/Service.h"

namespace engine {

// The world's slot for the advertising service in use: the local stand-in (policy `watch`) unless
// another is put in its place. Each frame, after the per-frame steps, it pumps the service in use
// so outcomes reach the game on its own loop.
class AdServiceSlot : public Service {
public:
    explicit AdServiceSlot(World& world) : Service(world) {}

    AdService& current() const { return *current_; }
    LocalAdService& local() { return local_; }
    // Not owned; null returns to the stand-in. The listener moves to the new service.
    void Use(AdService* service);

    void FrameStep(float dt) override;

private:
    LocalAdService local_;
    AdService* current_ = &local_;
};

}  // namespace engine
