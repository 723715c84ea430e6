/*
 * Replays a recording and says whether the game came out the same, in a printed line and, if
 * asked, a JSON report and a picture. One ReplayResult feeds both the line and the report, while
 * the picture is drawn from the replayer's own world after the run. The exit status is 2 when the
 * recording cannot be read, and 1 when the replay cannot open, differs or leaves an output
 * unwritten.
 */
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/BuildIdentity.h"
#include "app/ClientCommands.h"
#include "engine/FileOutput.h"
#include "engine/Log.h"
#include "sim/Replay.h"

namespace {

std::string Hex(uint64_t value) {
    std::ostringstream text;
    // Padding to 16 digits keeps hashes the same length, so 0x2a becomes 000000000000002a. As text
    // they also survive JSON readers that hold numbers as doubles, which are exact only up to
    // 2^53.
    text << std::hex << std::setw(16) << std::setfill('0') << value;
    return text.str();
}

bool WriteReport(const std::string& directory, const Recording& recording,
                 const ReplayResult& result) {
    nlohmann::json report;
    report["recorded_by"] = recording.header.build;
    report["replayed_by"] = BuildIdentity();
    report["seed"] = recording.header.seed;
    report["window"] = {recording.header.windowSize.x, recording.header.windowSize.y};
    report["frames"] = result.frames;
    report["checkpoints"] = result.checkpoints;
    report["seconds"] = result.seconds;
    report["identical"] = result.identical;
    report["last_hash"] = Hex(result.lastHash);
    // These keys exist only when the replay differed, so a reader of the report has to look at
    // "identical" first.
    if (!result.identical) {
        report["frame"] = result.frame;
        report["recorded_hash"] = Hex(result.recordedHash);
        report["replayed_hash"] = Hex(result.replayedHash);
        report["difference"] = result.difference;
    }
    // A directory that cannot be made shows up as a failed write below, which has a message to
    // print.
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    const std::string path = (std::filesystem::path(directory) / "replay.json").string();
    std::string error;
    if (!engine::WriteWholeFile(path, report.dump(2) + "\n", &error)) {
        std::cerr << "pumpwick: " << error << "\n";
        return false;
    }
    return true;
}

}  // namespace

int RunReplay(const ReplayFlags& flags) {
    engine::SetLogEcho(false, true);
    Recording recording;
    std::string error;
    if (!ReadRecording(flags.recording, &recording, &error)) {
        std::cerr << "pumpwick: " << error << "\n";
        return 2;
    }
    // Another build is only mentioned, not refused: the state hashes decide whether it plays the
    // game the same way.
    if (recording.header.build != BuildIdentity()) {
        std::cout << "recorded by " << recording.header.build << "; replayed by " << BuildIdentity()
                  << "\n";
    }
    if (!recording.complete) {
        std::cout << "the recording stops short (its game did not end cleanly); replaying "
                  << recording.frames.size() << " frames\n";
    }
    Replayer replayer(recording);
    if (!replayer.Open(&error)) {
        std::cerr << error;
        return 1;
    }
    const ReplayResult result = replayer.Run(flags.until);
    // Flushed at once: the shot's line that follows is written straight to the stream.
    if (result.identical) {
        std::cout << "identical (" << result.frames << " frames, " << result.checkpoints
                  << " state hashes, " << result.seconds << " s; last state hash "
                  << Hex(result.lastHash) << ")" << std::endl;
    } else {
        std::cout << "frame " << result.frame << " (" << result.seconds
                  << " s) differs: " << result.difference << " (state hash "
                  << Hex(result.recordedHash) << " recorded, " << Hex(result.replayedHash)
                  << " now)" << std::endl;
    }
    bool written = true;
    if (!flags.reportDirectory.empty()) {
        written = WriteReport(flags.reportDirectory, recording, result);
    }
    if (!flags.shot.empty()) {
        const glm::ivec2 size =
            flags.size.empty() ? recording.header.windowSize : ParseScreenSize(flags.size);
        // The drawing stands left of the && so that it still happens when the report could not be
        // written.
        written = DrawReplayShot(replayer.world(), flags.shot, size) && written;
    }
    // Checked only now, so a replay that differs still leaves its report and picture behind.
    if (!result.identical) {
        return 1;
    }
    return written ? 0 : 1;
}
