#pragma once

#include <string>

// What the command line asked for, one struct per command.
struct SessionFlags {
    std::string savePath;
    bool fresh = false;
    std::string ads = "capped";
};

struct PlayFlags {
    SessionFlags session;
    std::string size = "540x960";
    bool fullscreen = false;
    std::string font;
};

struct SimFlags {
    SessionFlags session;
    double minutes = 30;
    int seed = 1;
    std::string reportDirectory;
    bool json = false;
    std::string commitLogPath;
};

struct ShotFlags {
    std::string out;
    double seconds = 60;
    int seed = 1;
    std::string size = "540x960";
    bool bench = false;
    std::string input;     // a ShotScript played before the autopilot takes over
    bool fullGym = false;  // start from the full gym the benchmarks measure
    int money = -1;        // the wallet's balance for the frame; -1 leaves it
};

int RunPlay(const PlayFlags& flags);
int RunSim(const SimFlags& flags);
int RunShot(const ShotFlags& flags);
