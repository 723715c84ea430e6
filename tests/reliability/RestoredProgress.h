#pragma once

#include <map>
#include <string>

#include "SaveFile.h"

namespace engine {
class World;
}

// Saved progress next to what the live game shows of it, fact by fact, each fact named by
// the key that keeps it: the wallet, the level and experience, every room, station and
// hire the save records as bought, every upgrade counter and every part-paid price.
struct ProgressFacts {
    std::map<std::string, std::string> saved;  // what the save says the game must show
    std::map<std::string, std::string> shown;  // what the live game shows
};

// Reads a world whose gym scene has run its first frame, so every start step is done.
ProgressFacts CompareProgress(const engine::World& world, const SavedRows& save);
