/*
 * Switches the advertising service in use and pumps it each frame.
 */
#include "engine/ads/AdServiceSlot.h"

namespace engine {

void AdServiceSlot::Use(AdService* service) {
    AdService* next = service != nullptr ? service : &local_;
    // Going on with the same service would end by clearing its listener.
    if (next == current_) {
        return;
    }
    next->SetListener(current_->listener());
    current_->SetListener(nullptr);
    current_ = next;
}

void AdServiceSlot::FrameStep(float dt) {
    local_.AdvanceClock(dt);
    current_->Pump();
}

}  // namespace engine
