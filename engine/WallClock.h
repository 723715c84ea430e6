#pragma once

#include <cstdint>

#include "engine/scene/Service.h"

namespace engine {

// The calendar clock in whole seconds since 1970 (UTC): the one way the game learns
// what time it is outside its own frames. It reads the system clock unless it was set,
// so tests and the headless runner keep time of their own and replay the same.
//
//   auto& clock = world.GetService<engine::WallClock>();
//   clock.Set(1'700'000'000);  // from now on: that, plus the world's real time since
//   int64_t now = clock.NowSeconds();
class WallClock : public Service {
public:
    explicit WallClock(World& world) : Service(world) {}

    int64_t NowSeconds() const;
    // From now on the clock reads `seconds` plus the real time the world gathers after
    // this call.
    void Set(int64_t seconds);
    // Back to the system clock.
    void FollowSystem() { set_ = false; }
    bool isSet() const { return set_; }

private:
    bool set_ = false;
    int64_t setSeconds_ = 0;
    double setAtRealTime_ = 0.0;
};

}  // namespace engine
