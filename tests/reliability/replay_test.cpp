#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "TestFolder.h"
#include "game/core/SavedKeys.h"
#include "sim/Recording.h"

// A recorded game replays frame for frame: the same state hash at every checkpoint, at
// any window size, and a changed input shows up as the first checkpoint that differs.
namespace {

// Generous: a 1200 s shot takes seconds, but the machines running the tests are shared.
constexpr double kTimeout = 800;
const ChildSetup kHeadless = {{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}};

// Drags on the joystick and a click before the autopilot plays on through the tutorial's
// purchases and its first punches.
const char kScript[] =
    "drag:0:120:3,click:270:880,drag:-90:40:2.5,wait:1,drag:60:-150:4,click:40:40";

// The running test's folder, emptied once at its first use.
const std::string& Folder() {
    static std::string folder;
    static const ::testing::TestInfo* owner = nullptr;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (owner != test) {
        owner = test;
        folder = TestFolder();
    }
    return folder;
}

FinishedRun Pumpwick(const std::vector<std::string>& args) {
    return RunGame(args, Folder(), kTimeout, kHeadless);
}

std::string Describe(const FinishedRun& run) {
    return run.ending + "\nstdout:\n" + run.out + "\nstderr:\n" + run.err;
}

// Records `shot` at a size; the recording's path.
std::string RecordShot(const std::string& name, const std::vector<std::string>& extra) {
    const std::string& folder = Folder();
    const std::string recording = folder + "/" + name + ".rec";
    std::vector<std::string> args = {"shot", "--out", folder + "/" + name + ".png", "--record",
                                     recording};
    args.insert(args.end(), extra.begin(), extra.end());
    const FinishedRun run = Pumpwick(args);
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    return recording;
}

Recording Read(const std::string& path) {
    Recording recording;
    std::string error;
    EXPECT_TRUE(ReadRecording(path, &recording, &error)) << error;
    return recording;
}

uint64_t LastHash(const Recording& recording) {
    for (auto frame = recording.frames.rbegin(); frame != recording.frames.rend(); ++frame) {
        if (frame->hash) {
            return *frame->hash;
        }
    }
    return 0;
}

TEST(Replay, AScriptedSessionWithAPurchaseAndAPunchReplaysIdentical) {
    const std::string path =
        RecordShot("scripted", {"--seconds", "130", "--seed", "3", "--input", kScript});
    const Recording recording = Read(path);
    ASSERT_TRUE(recording.complete);
    EXPECT_GE(recording.frames.size(), 120u * 60u);
    // The recording's own last checkpoint shows what the session did.
    RecordedStates states(recording);
    GameState last;
    for (const RecordedFrame& frame : recording.frames) {
        if (frame.hash) {
            last = states.At(frame);
        }
    }
    EXPECT_GT(last.experienceThousandths, 0) << "no client was punched";
    bool bought = false;
    for (const engine::SavedEntry& entry : last.saved) {
        bought = bought || entry.key == SavedKeys::kIsGym || entry.key == SavedKeys::kIsLocker ||
                 entry.key == SavedKeys::kIsGrocery;
    }
    EXPECT_TRUE(bought) << "nothing was bought";

    const FinishedRun replay = Pumpwick({"replay", path});
    EXPECT_EQ(replay.exitCode, 0) << Describe(replay);
    EXPECT_EQ(replay.out.rfind("identical", 0), 0u) << replay.out;
}

TEST(Replay, OneChangedInputIsFoundAtTheNextCheckpoint) {
    const std::string path = RecordShot("changed", {"--seconds", "20", "--input", kScript});
    Recording recording = Read(path);
    // A drag in the first drag of the script, well inside the joystick's reach.
    const size_t changedFrame = 100;
    ASSERT_GT(recording.frames.size(), changedFrame);
    std::vector<RecordedInput>& inputs = recording.frames[changedFrame].inputs;
    ASSERT_FALSE(inputs.empty());
    ASSERT_EQ(inputs[0].kind, RecordedInput::Kind::Pointer);
    inputs[0].value.x += 40.0f;
    std::string error;
    const std::string changed = Folder() + "/changed-by-hand.rec";
    ASSERT_TRUE(WriteRecording(recording, changed, &error)) << error;

    // The untouched copy, written again, still replays the same.
    const std::string copy = Folder() + "/copy.rec";
    recording.frames[changedFrame].inputs[0].value.x -= 40.0f;
    ASSERT_TRUE(WriteRecording(recording, copy, &error)) << error;
    EXPECT_EQ(Pumpwick({"replay", copy}).exitCode, 0);

    const FinishedRun replay = Pumpwick({"replay", changed});
    EXPECT_EQ(replay.exitCode, 1) << Describe(replay);
    // Frames count from 1; the changed frame is number changedFrame + 1, and the first
    // checkpoint at or after it is the one to name.
    const size_t named = (changedFrame / kCheckpointFrames + 1) * kCheckpointFrames;
    EXPECT_EQ(replay.out.rfind("frame " + std::to_string(named) + " ", 0), 0u) << replay.out;
    EXPECT_NE(replay.out.find("recorded"), std::string::npos) << replay.out;
}

TEST(Replay, TheAutopilotPlaysTheSameGameAtEveryWindowShape) {
    // Tall, wide, and a phone's shape, which lays the interface out taller still.
    const char* const sizes[] = {"540x960", "1280x720", "412x915"};
    uint64_t first = 0;
    for (const char* size : sizes) {
        SCOPED_TRACE(size);
        const uint64_t hash =
            LastHash(Read(RecordShot(size, {"--seconds", "1200", "--size", size})));
        EXPECT_NE(hash, 0u);
        if (first == 0) {
            first = hash;
        }
        EXPECT_EQ(hash, first);
    }
}

TEST(Replay, ARecordingReplaysIdenticalWhenItsShotIsDrawnAtAnotherSize) {
    const std::string path =
        RecordShot("small", {"--seconds", "30", "--size", "540x960", "--input", kScript});
    const std::string shot = Folder() + "/replayed.png";
    const FinishedRun replay = Pumpwick({"replay", path, "--shot", shot, "--size", "1280x720"});
    EXPECT_EQ(replay.exitCode, 0) << Describe(replay);
    EXPECT_EQ(replay.out.rfind("identical", 0), 0u) << replay.out;
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(Replay, ARecordingOfAnotherBuildSaysWhichBuildMadeIt) {
    const std::string path = RecordShot("other", {"--seconds", "2"});
    Recording recording = Read(path);
    recording.header.build = "pumpwick 0.0.9 (commit 0123456789ab)";
    std::string error;
    const std::string other = Folder() + "/other-build.rec";
    ASSERT_TRUE(WriteRecording(recording, other, &error)) << error;
    const FinishedRun replay = Pumpwick({"replay", other});
    EXPECT_NE(replay.out.find("recorded by pumpwick 0.0.9 (commit 0123456789ab)"),
              std::string::npos)
        << replay.out;
}

TEST(Replay, AFileThatIsNotARecordingIsRefused) {
    const std::string path = Folder() + "/not-a-recording.rec";
    {
        std::ofstream file(path);
        file << "PUMPWICK-REC\x01garbage";
    }
    const FinishedRun replay = Pumpwick({"replay", path});
    EXPECT_EQ(replay.exitCode, 2) << Describe(replay);
    EXPECT_NE(replay.err.find("damaged"), std::string::npos) << replay.err;
}

}  // namespace
