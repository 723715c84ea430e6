#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/ClientCommands.h"
#include "app/ProcessClock.h"
#include "client/Client.h"
#include "engine/Log.h"
#include "sim/Autopilot.h"
#include "sim/Report.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBenchFrames = 600;

// Frames per second of the game (played on by the autopilot) and its drawing together,
// at one size.
double MeasureFps(client::Client& client, Autopilot& pilot, glm::ivec2 size) {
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
    return kBenchFrames / seconds;
}

bool WriteBench(const nlohmann::json& results, std::string* where) {
    const std::filesystem::path directory =
        std::filesystem::path(PUMPWICK_SOURCE_DIR) / "build" / "bench";
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    const std::filesystem::path path = directory / "client.json";
    std::ofstream file(path);
    file << std::setw(2) << results << "\n";
    *where = path.string();
    return static_cast<bool>(file);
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
    client::ClientOptions clientOptions;
    clientOptions.size = size;
    clientOptions.hidden = true;
    clientOptions.sound = false;
    clientOptions.adCards = false;  // videos finish at once, as in the headless game
    client::Client client(session.world());
    if (!client.Open(clientOptions, &error)) {
        std::cerr << "pumpwick: " << error << "\n";
        return 1;
    }
    client.DrawOffscreen(size);
    client.FinishDrawing();
    const double firstFrame = SecondsSinceProcessStart();

    engine::World& world = session.world();
    Autopilot pilot(world, options.ads == engine::AdPolicy::Watch);
    while (world.time().time < flags.seconds - 1e-9) {
        pilot.BeforeFrame();
        client.Advance(kFrame, kFrame);
    }
    const client::Picture picture = client.RenderOffscreen(size);
    if (!client::WritePng(flags.out, picture, &error)) {
        std::cerr << "pumpwick: " << error << "\n";
        return 1;
    }
    std::cout << "pumpwick: " << flags.out << " (" << size.x << "x" << size.y << ", after "
              << flags.seconds << " s)\n";
    if (!flags.bench) {
        return 0;
    }

    nlohmann::json results;
    results["fps_540x960"] = MeasureFps(client, pilot, {540, 960});
    results["fps_1280x720"] = MeasureFps(client, pilot, {1280, 720});
    results["first_frame_s"] = firstFrame;
    results["rss_mb"] = ResidentMegabytes();
    results["rss_peak_mb"] = PeakResidentMegabytes();
    results["objects"] = world.objectCount();
    results["cores"] = std::thread::hardware_concurrency();
    std::string where;
    if (!WriteBench(results, &where)) {
        std::cerr << "pumpwick: cannot write " << where << "\n";
        return 1;
    }
    std::cout << "pumpwick: " << where << ": " << results.dump() << "\n";
    return 0;
}
