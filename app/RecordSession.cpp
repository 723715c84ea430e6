#include "app/RecordSession.h"

#include <iostream>

#include "app/BuildIdentity.h"
#include "engine/WallClock.h"
#include "engine/ads/LocalAdService.h"

std::unique_ptr<GameRecorder> RecordSession(GameSession& session, const std::string& path,
                                            glm::ivec2 windowSize, std::string* error) {
    // The calendar clock runs with the game's real time from here, as it does in a replay:
    // the system's clock would tick its seconds over at other frames, and the save keeps
    // the second of each frame.
    engine::WallClock& clock = session.world().GetService<engine::WallClock>();
    clock.Set(clock.NowSeconds());
    RecordingHeader header;
    header.build = BuildIdentity();
    header.seed = session.options().seed;
    header.ads = engine::AdPolicyName(session.options().ads);
    header.windowSize = windowSize;
    return GameRecorder::Start(session.world(), header, path, error);
}

bool FinishRecording(GameRecorder& recorder, const std::string& path, double seconds) {
    if (!recorder.Finish()) {
        std::cerr << "pumpwick: the recording " << path << " could not be written in full\n";
        return false;
    }
    std::cout << "pumpwick: recorded " << seconds << " s in " << path << " ("
              << recorder.bytesWritten() << " bytes)\n";
    return true;
}
