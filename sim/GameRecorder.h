#pragma once

#include <memory>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/scene/WorldObserver.h"
#include "sim/ForwardingAds.h"
#include "sim/Recording.h"

namespace engine {
class World;
}

// Records a world's game from now on: it observes the world's input and frames, stands
// between the game and the advertising stand-in to hear its answers, and writes a state
// checkpoint every kCheckpointFrames frames. Start it after the session opened and before
// the first frame.
class GameRecorder final : public engine::WorldObserver,
                           public ForwardingAds,
                           private engine::AdListener {
public:
    // header.save and header.interfaceSize are read off the world; null with *error when
    // the file cannot be created.
    static std::unique_ptr<GameRecorder> Start(engine::World& world, RecordingHeader header,
                                               const std::string& path, std::string* error);
    ~GameRecorder() override;

    // Ends the recording; false when a write failed.
    bool Finish();
    uint64_t bytesWritten() const { return writer_->bytesWritten(); }

    void OnScreenSize(glm::vec2 size) override;
    void OnPointer(engine::PointerPhase phase, glm::vec2 position) override;
    void OnKey(engine::Key key, bool down) override;
    void OnFrameBegin(float dt, double realDt) override;
    void OnFrameEnd() override;

    void Pump() override;

private:
    GameRecorder(engine::World& world, std::unique_ptr<RecordingWriter> writer);

    void OnRewardResult(const std::string& code) override;
    void OnSignIn(bool ok) override;
    void OnSignOut() override;

    engine::World& world_;
    std::unique_ptr<RecordingWriter> writer_;
    uint64_t frames_ = 0;
    bool finished_ = false;
};
