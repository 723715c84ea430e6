/*
 * Plays a seeded game in a hidden window at a fixed 1/60 s step and saves one frame as a PNG.
 * TakeShot starts any recorder before the first frame, then sets up the full gym, plays the script
 * and lets the autopilot go on to the wanted second. The recording is finished before the wallet
 * is adjusted and the picture taken. Bench comes last because it sets up the full gym in the same
 * session and plays on from there. DrawReplayShot instead draws a world that has already been
 * played, without advancing it.
 */
#include <sched.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ClientCommands.h"
#include "app/ProcessClock.h"
#include "app/RecordSession.h"
#include "app/ShotScript.h"
#include "client/FrontEnd.h"
#include "engine/FileOutput.h"
#include "engine/Log.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "sim/Autopilot.h"
#include "sim/FullGym.h"
#include "sim/Report.h"

namespace {

// The cores this process may run on (taskset's), not the machine's: the rates depend on them.
unsigned CoresToRunOn() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        return static_cast<unsigned>(CPU_COUNT(&cores));
    }
    // Reached when the affinity mask cannot be read, for instance because the kernel's is larger
    // than cpu_set_t. The standard library may answer 0 here.
    return std::thread::hardware_concurrency();
}

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBenchFrames = 600;

// Frames per second of the game (played on by the autopilot) and its drawing together,
// at one size.
double MeasureFps(client::FrontEnd& client, Autopilot& pilot, glm::ivec2 size) {
    // One frame is drawn before the clock starts, so first-time work at this size stays out of the
    // rate.
    client.DrawOffscreen(size);
    client.FinishDrawing();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBenchFrames; ++i) {
        pilot.BeforeFrame();
        client.Advance(kFrame, kFrame);
        client.DrawOffscreen(size);
        client.FinishDrawing();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Wall time, not game time: the 600 frames are 10 s of the game, and playing them in 4 s gives
    // 150.
    return kBenchFrames / seconds;
}

// One line on standard output; a line that cannot be written is reported on stderr.
bool Say(const std::string& line) {
    std::string error;
    if (engine::WriteToStandardOutput("pumpwick: " + line + "\n", &error)) {
        return true;
    }
    std::cerr << "pumpwick: " << error << "\n";
    return false;
}

bool WriteBench(const nlohmann::json& results, std::string* where, std::string* error) {
    // The folder is fixed when the program is built, so each run writes the same client.json
    // wherever it is started. The path is handed back even when the write fails.
    const std::filesystem::path directory =
        std::filesystem::path(PUMPWICK_SOURCE_DIR) / "build" / "bench";
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    *where = (directory / "client.json").string();
    return engine::WriteWholeFile(*where, results.dump(2) + "\n", error);
}

// The first frame a player sees: one world frame (the boot scene hands over to the gym at
// its end), then the gym drawn, as the window's loop does it.
double DrawFirstFrame(client::FrontEnd& client, glm::ivec2 size) {
    client.Advance(kFrame, kFrame);
    client.DrawOffscreen(size);
    client.FinishDrawing();
    // Counted from the process's start, so opening the session and the client is included, as is
    // starting a recorder if there is one.
    return SecondsSinceProcessStart();
}

// The full gym as benchmarked, beside the shot: NAME.png → NAME-full-gym.png.
bool WriteFullGymShot(client::FrontEnd& client, const std::string& out) {
    std::filesystem::path path(out);
    path.replace_filename(path.stem().string() + "-full-gym" + path.extension().string());
    std::string error;
    // Drawn at 540x960 whatever size the shot itself has.
    if (!client::WritePng(path.string(), client.RenderOffscreen({540, 960}), &error)) {
        std::cerr << "pumpwick: " << error << "\n";
        return false;
    }
    return Say(path.string() + " (the full gym)");
}

bool Bench(GameSession& session, client::FrontEnd& client, double firstFrame,
           const std::string& out) {
    std::string error;
    // The shot is already on disk by now, so the gym set up here cannot show in it.
    if (!BuildFullGym(session, FullGymOptions{}, &error)) {
        std::cerr << "pumpwick: cannot set up the full gym: " << error << "\n";
        return false;
    }
    engine::World& world = session.world();
    Autopilot pilot(world, engine::WatchesVideos(session.options().ads));
    nlohmann::json results;
    results["frames"] = kBenchFrames;
    // The three rates share one game and one pilot, each going on where the last stopped: the
    // third size is measured 20 s of game time after the first began. Changing the order changes
    // which part of the game each size is measured on.
    results["fps_540x960"] = MeasureFps(client, pilot, {540, 960});
    results["fps_1280x720"] = MeasureFps(client, pilot, {1280, 720});
    results["fps_1920x1080"] = MeasureFps(client, pilot, {1920, 1080});
    results["first_frame_s"] = firstFrame;
    // Read after the rates, so the memory includes what drawing at the three sizes left in use.
    // The peak covers the whole process, the shot included.
    results["rss_mb"] = ResidentMegabytes();
    results["rss_peak_mb"] = PeakResidentMegabytes();
    results["objects"] = world.objectCount();
    results["cores"] = CoresToRunOn();
    std::string where;
    if (!WriteBench(results, &where, &error)) {
        std::cerr << "pumpwick: " << error << "\n";
        return false;
    }
    // The picture is made only once the results line is out, and shows the gym after the 1800
    // measured frames, not as it was set up.
    return Say(where + ": " + results.dump()) && WriteFullGymShot(client, out);
}

}  // namespace

int TakeShot(const SessionOptions& options, const ShotFlags& flags) {
    engine::SetLogEcho(false, true);
    GameSession session(options);
    std::string error;
    if (!session.Open(&error)) {
        std::cerr << error;
        return 1;
    }
    const glm::ivec2 size = ParseScreenSize(flags.size);
    client::FrontEndOptions clientOptions;
    clientOptions.size = size;
    clientOptions.hidden = true;
    clientOptions.sound = false;
    clientOptions.adCards = false;  // videos finish at once, as in the headless game
    client::FrontEnd client(session.world());
    if (!client.Open(clientOptions, &error)) {
        std::cerr << "pumpwick: " << error << "\n";
        return 1;
    }
    std::unique_ptr<GameRecorder> recorder;
    if (!flags.record.empty()) {
        recorder = RecordSession(session, flags.record, size, &error);
        if (!recorder) {
            std::cerr << "pumpwick: " << error << "\n";
            return 1;
        }
    }
    // Needed without --bench too: it takes the world out of the boot scene before the full gym,
    // the script or the autopilot works on it.
    const double firstFrame = DrawFirstFrame(client, size);

    engine::World& world = session.world();
    if (flags.fullGym && !BuildFullGym(session, FullGymOptions{}, &error)) {
        std::cerr << "pumpwick: cannot set up the full gym: " << error << "\n";
        return 1;
    }
    if (!flags.input.empty()) {
        std::vector<ShotStep> steps;
        ParseShotScript(flags.input, &steps);
        PlayShotScript(client, steps, kFrame);
    }
    Autopilot pilot(world, engine::WatchesVideos(options.ads));
    // The limit is on the world's whole time, so the first frame and the script count towards it:
    // after wait:5, a 60 s shot leaves the autopilot about 55 s. A script that runs past the limit
    // leaves it nothing.
    while (world.time().time < flags.seconds - 1e-9) {
        pilot.BeforeFrame();
        client.Advance(kFrame, kFrame);
    }
    // Finished here so that the recording ends with the game as played, without the wallet change
    // below or the frame that follows it.
    if (recorder && !FinishRecording(*recorder, flags.record, world.time().time)) {
        return 1;
    }
    if (PlayerMoney* wallet = PlayerBehaviour::CurrentWallet(); wallet && flags.money >= 0) {
        // The balance is moved by the difference through the wallet's own methods: to show 500
        // with 120 in it, 380 is added. A wanted 0 empties the wallet, and an equal balance calls
        // neither method.
        if (flags.money > wallet->currentMoney) {
            wallet->AddMoney(flags.money - wallet->currentMoney);
        } else if (flags.money < wallet->currentMoney) {
            wallet->LoseMoney(wallet->currentMoney - flags.money);
        }
        // Gives the game a frame to react to the new balance before it is drawn. The time printed
        // below includes this frame.
        client.Advance(kFrame, kFrame);
    }
    const client::Picture picture = client.RenderOffscreen(size);
    if (!client::WritePng(flags.out, picture, &error)) {
        std::cerr << "pumpwick: " << error << "\n";
        return 1;
    }
    std::ostringstream written;
    written << flags.out << " (" << size.x << "x" << size.y << ", after " << world.time().time
            << " s)";
    if (!Say(written.str())) {
        return 1;
    }
    if (!flags.bench) {
        return 0;
    }
    // A failed benchmark gives status 1 although the shot has been written.
    return Bench(session, client, firstFrame, flags.out) ? 0 : 1;
}

bool DrawReplayShot(engine::World& world, const std::string& out, glm::ivec2 size) {
    client::FrontEndOptions options;
    options.size = size;
    options.hidden = true;
    options.sound = false;
    options.adCards = false;
    // This front end exists only for the picture and is gone on return; the world stays the
    // caller's.
    client::FrontEnd client(world);
    std::string error;
    // Nothing is rendered unless the client opened, and either failure leaves its reason in the
    // same error text.
    if (!client.Open(options, &error) ||
        !client::WritePng(out, client.RenderOffscreen(size), &error)) {
        std::cerr << "pumpwick: " << error << "\n";
        return false;
    }
    return Say(out + " (" + std::to_string(size.x) + "x" + std::to_string(size.y) + ")");
}
