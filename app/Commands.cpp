#include "app/Commands.h"

#include <random>

#include "app/ClientCommands.h"
#include "engine/ads/LocalAdService.h"
#include "sim/Simulation.h"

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

// Every game in the window plays out differently.
int RunPlay(const PlayFlags& flags) {
    const int seed = static_cast<int>(std::random_device{}() & 0x3FFFFFFF);
    return PlayInWindow(ToSession(flags.session, seed), flags);
}

// A shot is one moment of a seeded game, fresh unless a save is named, on a clock of its
// own, so the same flags give the same picture.
int RunShot(const ShotFlags& flags) {
    SessionFlags start;
    start.savePath = flags.savePath;
    start.fresh = flags.savePath.empty();
    SessionOptions options = ToSession(start, flags.seed);
    options.ownClock = true;
    options.awayMinutes = flags.awayMinutes;
    return TakeShot(options, flags);
}
