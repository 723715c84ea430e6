/*
 * Swaps the advertising service in use and pumps it each frame.
 */
#include "engine/ads/AdsService.h"

namespace engine {

void AdsService::Use(AdService* service) {
    AdService* next = service != nullptr ? service : &local_;
    if (next == current_) {
        return;
    }
    next->SetListener(current_->listener());
    // The old service must not keep calling a listener that has moved.
    current_->SetListener(nullptr);
    current_ = next;
}

void AdsService::FrameStep(float /*dt*/) {
    current_->Pump();
}

}  // namespace engine
