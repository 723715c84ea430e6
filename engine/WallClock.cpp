/*
 * Tells calendar time from the system clock or, once set, from a stored second advanced by the
 * world's real time.
 */
#include "engine/WallClock.h"

#include <chrono>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

int64_t WallClock::NowSeconds() const {
    if (set_) {
        const double since = world().time().realTime - setAtRealTime_;
        // Whole seconds only: 1.9 seconds after Set(100) this gives 101.
        return setSeconds_ + static_cast<int64_t>(std::floor(since));
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void WallClock::Set(int64_t seconds) {
    set_ = true;
    setSeconds_ = seconds;
    setAtRealTime_ = world().time().realTime;
}

}  // namespace engine
