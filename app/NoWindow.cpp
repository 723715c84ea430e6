#include <iostream>

#include "app/ClientCommands.h"

// A build without the desktop client (the one that runs under node) plays only headless.
namespace {
int NoWindow(const char* command) {
    std::cerr << "pumpwick: this build has no window, so no '" << command
              << "'; pumpwick sim plays the game headless\n";
    return 2;
}
}  // namespace

int PlayInWindow(const SessionOptions&, const PlayFlags&) {
    return NoWindow("play");
}

int TakeShot(const SessionOptions&, const ShotFlags&) {
    return NoWindow("shot");
}
