#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sim/GameSession.h"
#include "sim/Recording.h"

struct ReplayResult {
    bool identical = true;
    uint64_t frames = 0;       // frames played
    uint64_t checkpoints = 0;  // checkpoints compared
    double seconds = 0;        // game time played
    uint64_t lastHash = 0;     // at the last checkpoint compared
    // At the first checkpoint that differs:
    uint64_t frame = 0;
    uint64_t recordedHash = 0;
    uint64_t replayedHash = 0;
    std::string difference;  // what differs, in a sentence
};

// Plays a recording again on a fresh world: the same seed and starting save, the
// recorded interface size, and frame by frame the recorded input, frame times and
// advertising answers; at every checkpoint it compares the state hash.
class Replayer {
public:
    explicit Replayer(const Recording& recording);
    ~Replayer();

    // False with the problems in *error (scenes that do not load, a bad header).
    bool Open(std::string* error);
    // Plays to the end, to `untilSeconds` of game time (when not negative), or to the
    // first checkpoint that differs.
    ReplayResult Run(double untilSeconds);

    engine::World& world() { return session_->world(); }

private:
    class Ads;

    const Recording& recording_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<Ads> ads_;
};
