#include "app/Commands.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "app/ClientCommands.h"
#include "engine/FileOutput.h"
#include "engine/Log.h"
#include "engine/ads/LocalAdService.h"
#include "sim/GameSession.h"
#include "sim/NavBake.h"
#include "sim/Simulation.h"

glm::ivec2 ParseScreenSize(const std::string& text) {
    const size_t x = text.find('x');
    return {std::stoi(text.substr(0, x)), std::stoi(text.substr(x + 1))};
}

namespace {
SessionOptions ToSession(const SessionFlags& flags, int seed) {
    SessionOptions options;
    options.savePath = flags.savePath;
    options.fresh = flags.fresh;
    options.seed = static_cast<uint64_t>(seed);
    options.ads = engine::ParseAdPolicy(flags.ads);
    return options;
}
}  // namespace

int RunSim(const SimFlags& flags) {
    SimulationOptions options;
    options.session = ToSession(flags.session, flags.seed);
    options.session.commitLogPath = flags.commitLogPath;
    options.session.awayMinutes = flags.awayMinutes;
    options.minutes = flags.minutes;
    options.sessions = flags.sessions;
    options.sessionMinutes = flags.sessionMinutes;
    options.reportDirectory = flags.reportDirectory;
    options.json = flags.json;
    return RunSimulation(options);
}

// Writes the bake the game then finds beside the scenes, over the one there.
int RunBakeNav(const BakeNavFlags& flags) {
    engine::SetLogEcho(false, true);
    SessionOptions options;
    options.scenesDirectory = flags.scenesDirectory;
    const std::string directory = ScenesDirectory(options);
    engine::NavTileBake bake;
    std::string error;
    const std::string path = directory + "/" + engine::NavTileBake::kFileName;
    if (!BakeNavigation(directory, &bake, &error) ||
        !engine::WriteWholeFile(path, bake.Write(), &error)) {
        std::cerr << "pumpwick bake-nav: " << error << '\n';
        return 1;
    }
    std::cout << "wrote " << bake.size() << " navigation tiles to " << path << '\n';
    return 0;
}

// Every game in the window plays out differently.
int RunPlay(const PlayFlags& flags) {
    const int seed = static_cast<int>(std::random_device{}() & 0x3FFFFFFF);
    return PlayInWindow(ToSession(flags.session, seed), flags);
}

namespace {

// A copy of the save at `path` (with its journal) in a scratch folder, so a shot can start
// from a player's save without changing it. Empty when it cannot be made.
std::string ScratchCopyOfSave(const std::string& path, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code failed;
    if (!fs::is_regular_file(path, failed)) {
        *error = "pumpwick: there is no save at " + path + "\n";
        return "";
    }
    const fs::path folder =
        fs::temp_directory_path(failed) / ("pumpwick-shot-" + std::to_string(getpid()));
    fs::create_directories(folder, failed);
    const fs::path copy = folder / "save.sqlite";
    for (const char* suffix : {"", "-wal"}) {
        const fs::path from = path + suffix;
        if (fs::exists(from, failed) &&
            !fs::copy_file(from, copy.string() + suffix, fs::copy_options::overwrite_existing,
                           failed)) {
            *error =
                "pumpwick: cannot copy the save " + from.string() + ": " + failed.message() + "\n";
            return "";
        }
    }
    return copy.string();
}

}  // namespace

// A shot is one moment of a seeded game on a clock of its own, so the same flags give the
// same picture. It starts fresh, or from a copy of the save it is given.
int RunShot(const ShotFlags& flags) {
    SessionFlags start;
    start.fresh = flags.savePath.empty();
    if (!flags.savePath.empty()) {
        std::string error;
        start.savePath = ScratchCopyOfSave(flags.savePath, &error);
        if (start.savePath.empty()) {
            std::cerr << error;
            return 1;
        }
    }
    SessionOptions options = ToSession(start, flags.seed);
    options.ownClock = true;
    options.awayMinutes = flags.awayMinutes;
    const int status = TakeShot(options, flags);
    if (!start.savePath.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(start.savePath).parent_path(), ignored);
    }
    return status;
}
