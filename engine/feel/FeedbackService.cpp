#include "engine/feel/FeedbackService.h"

namespace engine {

void FeedbackService::Play(const FeedbackEvent& event) const {
    if (sink_ != nullptr) {
        sink_->Play(event);
    }
}

}  // namespace engine
