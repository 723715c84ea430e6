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
    std::string record;  // non-empty: the game is recorded there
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
    std::string record;    // non-empty: the game is recorded there
    bool fullGym = false;  // start from the full gym the benchmarks measure
    int money = -1;        // the wallet's balance for the frame; -1 leaves it
    std::string savePath;  // empty: a fresh game
    double awayMinutes = 0;
};

struct ReplayFlags {
    std::string recording;
    double until = -1;  // game seconds; negative: to the end
    std::string shot;   // a PNG of the last frame replayed
    std::string size;   // of the shot; empty: the recorded window's
    std::string reportDirectory;
};

struct BakeNavFlags {
    std::string scenesDirectory;  // empty: the scenes/ of the source tree
};

int RunPlay(const PlayFlags& flags);
int RunBakeNav(const BakeNavFlags& flags);
int RunSim(const SimFlags& flags);
int RunShot(const ShotFlags& flags);
int RunReplay(const ReplayFlags& flags);
