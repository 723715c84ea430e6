/*
 * Puts a recorder in a world's feedback service and reads its events back as text or counts. The
 * constructor saves the current sink before replacing it, so nested recorders must be destroyed in
 * reverse order.
 */
#include "RecordingFeedback.h"

#include "engine/feel/FeedbackService.h"
#include "engine/scene/World.h"

namespace testing_support {

RecordingFeedback::RecordingFeedback(engine::World& world) : world_(&world) {
    auto& service = world.GetService<engine::FeedbackService>();
    previous_ = service.sink();
    service.SetSink(this);
}

RecordingFeedback::~RecordingFeedback() {
    if (world_ != nullptr) {
        world_->GetService<engine::FeedbackService>().SetSink(previous_);
    }
}

std::vector<std::string> RecordingFeedback::Summary() const {
    std::vector<std::string> lines;
    for (const engine::FeedbackEvent& event : events_) {
        lines.push_back(event.kind + ":" + event.id);
    }
    return lines;
}

int RecordingFeedback::Count(const std::string& kind, const std::string& id) const {
    int count = 0;
    for (const engine::FeedbackEvent& event : events_) {
        // With sound:coin and sound:hit recorded, Count("sound") gives 2 and Count("sound", "hit")
        // gives 1.
        if (event.kind == kind && (id.empty() || event.id == id)) {
            ++count;
        }
    }
    return count;
}

}  // namespace testing_support
