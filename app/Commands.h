#pragma once

#include <string>

// What the command line asked for, one struct per command.
struct SessionFlags {
    std::string savePath;
    bool fresh = false;
    std::string ads = "watch";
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
    double awayMinutes = 0;
    int sessions = 1;
    double sessionMinutes = -1;  // negative: --minutes
};

struct ShotFlags {
    std::string out;
    double seconds = 60;
    int seed = 1;
    std::string size = "540x960";
    bool bench = false;
    std::string input;     // a ShotScript played before the autopilot takes over
    std::string savePath;  // empty: a fresh game
    double awayMinutes = 0;
};

int RunPlay(const PlayFlags& flags);
int RunSim(const SimFlags& flags);
int RunShot(const ShotFlags& flags);
