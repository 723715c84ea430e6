#include "app/Commands.h"

#include <iostream>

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
    options.minutes = flags.minutes;
    options.reportDirectory = flags.reportDirectory;
    options.json = flags.json;
    return RunSimulation(options);
}

int RunPlay(const PlayFlags&) {
    std::cerr << "pumpwick: the window is not built yet; try pumpwick sim\n";
    return 1;
}

int RunShot(const ShotFlags&) {
    std::cerr << "pumpwick: the renderer is not built yet; try pumpwick sim\n";
    return 1;
}
