#pragma once

#include <string>
#include <vector>

#include "engine/feel/FeedbackSink.h"

namespace engine {
class World;
}

namespace testing_support {

// Keeps every feedback event it is handed. Built with a world, it is that world's sink
// for as long as it lives (declare it after the world), then the previous sink returns.
class RecordingFeedback : public engine::FeedbackSink {
public:
    RecordingFeedback() = default;
    explicit RecordingFeedback(engine::World& world);
    ~RecordingFeedback() override;
    RecordingFeedback(const RecordingFeedback&) = delete;
    RecordingFeedback& operator=(const RecordingFeedback&) = delete;

    void Play(const engine::FeedbackEvent& event) override { events_.push_back(event); }

    const std::vector<engine::FeedbackEvent>& events() const { return events_; }
    // "kind:id" per event, in order ("sound:coin", "punchScale:").
    std::vector<std::string> Summary() const;
    // Events of this kind, and of this id when one is given.
    int Count(const std::string& kind, const std::string& id = "") const;
    void Clear() { events_.clear(); }

private:
    std::vector<engine::FeedbackEvent> events_;
    engine::World* world_ = nullptr;
    engine::FeedbackSink* previous_ = nullptr;
};

}  // namespace testing_support
