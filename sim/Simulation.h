#pragma once

#include <string>

#include "sim/GameSession.h"

struct SimulationOptions {
    SessionOptions session;  // session.awayMinutes: the time away before every session
    double minutes = 30;     // of one session, unless sessionMinutes is given
    int sessions = 1;        // played one after another on the same save
    double sessionMinutes = -1;
    std::string reportDirectory;  // empty: no report files
    bool json = false;            // the summary on stdout
    bool progress = true;         // a progress bar when stderr is a terminal
};

// The headless game at fixed 1/60 s frames, played by the autopilot: one session, or
// several on one save with time away before each, the game closed in between. Times in
// the report count played seconds only. Returns the exit status: 0, 1 when the game
// cannot start or an output (save, report, summary) could not be written, 3 when an
// invariant broke.
int RunSimulation(const SimulationOptions& options);
