/*
 * Passes feedback events to the sink, holding back "vibrate" ones while vibration is off.
 */
#include "engine/feel/FeedbackService.h"

namespace engine {

void FeedbackService::Play(const FeedbackEvent& event) const {
    if (sink_ != nullptr && (vibration_ || event.kind != "vibrate")) {
        sink_->Play(event);
    }
}

}  // namespace engine
