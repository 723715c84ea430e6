#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/WorldObserver.h"
#include "sim/Bytes.h"
#include "sim/GameState.h"

// A recorded game: how it began, and what came into the world before and during each
// frame, with the state's hash every kCheckpointFrames frames.
//
// The file is plain bytes, the same from every platform (the browser writes it too):
// "PUMPWICK-REC" and a format byte, the header, then records that each begin with a tag
// byte. Numbers are little-endian or varints (sim/Bytes.h); pointer positions are whole
// steps of the interface's pointer grid, each a difference from the pointer's last one.
// A checkpoint carries the state as a difference from the last checkpoint, so a replay
// can say what differs and not only that something does.
struct RecordingHeader {
    std::string build;  // the identity of the build that recorded (pumpwick --version)
    uint64_t seed = 1;
    std::string ads;                // how advertisements answered: watch, skip, none
    glm::ivec2 windowSize{0};       // the window, in window points
    glm::vec2 interfaceSize{0.0f};  // the interface's screen when the game began
    int64_t wallClock = 0;          // the calendar clock's seconds when the game began (time away)
    std::vector<engine::SavedEntry> save;  // the save the game began from
};

struct RecordedInput {
    enum class Kind : uint8_t { ScreenSize, Pointer, Key };
    Kind kind = Kind::Pointer;
    engine::PointerPhase phase = engine::PointerPhase::Down;
    glm::vec2 value{0.0f};  // Pointer: interface pixels; ScreenSize: the size
    int key = 0;
    bool down = false;
};

// What the advertising service told the game during a frame.
struct RecordedAdAnswer {
    enum class Kind : uint8_t { Reward, SignIn, SignOut };
    Kind kind = Kind::Reward;
    std::string code;  // Reward
    bool ok = false;   // SignIn
};

struct RecordedFrame {
    std::vector<RecordedInput> inputs;  // taken in before the frame ran
    float dt = 0.0f;
    double realDt = -1.0;
    std::vector<RecordedAdAnswer> answers;
    std::optional<uint64_t> hash;  // at checkpoints, after the frame
    size_t stateAt = 0;            // where the checkpoint's state begins in the file's bytes
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    bool complete = false;  // false when the file stops short (a crash while recording)
    std::string bytes;      // the file
};

// The recorded states at the checkpoints, decoded one after another (each is kept only
// as its difference from the one before).
class RecordedStates {
public:
    explicit RecordedStates(const Recording& recording);
    // The state at this frame's checkpoint; checkpoints must be asked for in order.
    const GameState& At(const RecordedFrame& frame);

private:
    const Recording& recording_;
    GameState state_;
    std::vector<std::string> names_;
    uint64_t identities_ = 0;
};

inline constexpr int kCheckpointFrames = 60;

// Writes a recording as the game runs, flushing at every checkpoint so a crash loses at
// most the last second.
class RecordingWriter {
public:
    // Null with *error when the file cannot be created.
    static std::unique_ptr<RecordingWriter> Create(const std::string& path,
                                                   const RecordingHeader& header,
                                                   std::string* error);
    ~RecordingWriter();

    void Input(const RecordedInput& input);
    void Frame(float dt, double realDt);
    void AdAnswer(const RecordedAdAnswer& answer);
    void Checkpoint(uint64_t hash, const GameState& state);
    // Writes the end mark and closes; false when any write failed.
    bool Finish();

    uint64_t bytesWritten() const { return written_; }

private:
    RecordingWriter(std::ofstream file, const std::string& path);
    void Emit();

    std::ofstream file_;
    std::string path_;
    ByteWriter out_;
    uint64_t written_ = 0;
    glm::i64vec2 lastPointer_{0};
    float lastDt_ = 0.0f;
    GameState lastState_;
    std::vector<std::string> names_;  // object names written so far, by first use
    uint64_t frames_ = 0;
    bool finished_ = false;
};

// Writes a recording read before, with whatever was changed in it since (a cut, an input
// changed on purpose); false with *error when the file cannot be written.
bool WriteRecording(const Recording& recording, const std::string& path, std::string* error);

// Reads a whole recording; false with a sentence in *error when the file is not one.
bool ReadRecording(const std::string& path, Recording* recording, std::string* error);
