#pragma once

#include "engine/feel/FeedbackSink.h"
#include "engine/scene/Service.h"

namespace engine {

// Hands feedback events to the world's current sink. Without a sink (the headless game)
// events are dropped on the spot, so feel costs nothing where nobody watches.
class FeedbackService : public Service {
public:
    explicit FeedbackService(World& world) : Service(world) {}

    // The sink is not owned; clear it (SetSink(nullptr)) before it goes away.
    void SetSink(FeedbackSink* sink) { sink_ = sink; }
    FeedbackSink* sink() const { return sink_; }

    // Off: "vibrate" actions are dropped, for players who want no haptics.
    void SetVibration(bool on) { vibration_ = on; }
    bool vibration() const { return vibration_; }

    void Play(const FeedbackEvent& event) const;

private:
    FeedbackSink* sink_ = nullptr;
    bool vibration_ = true;
};

}  // namespace engine
