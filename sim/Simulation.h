#pragma once

#include <string>

#include "sim/GameSession.h"

struct SimulationOptions {
    SessionOptions session;
    double minutes = 30;
    std::string reportDirectory;  // empty: no report files
    bool json = false;            // the summary on stdout
    bool progress = true;         // a progress bar when stderr is a terminal
};

// The headless game at fixed 1/60 s frames, played by the autopilot. Returns the exit
// status: 0, 1 when the game cannot start or an output (save, report, summary) could not be
// written, 3 when an invariant broke.
int RunSimulation(const SimulationOptions& options);
