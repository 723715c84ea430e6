#pragma once

#include <string>

#include "engine/nav/NavTileBake.h"

// Bakes the walkable floors the gym is opened with, as a new game and as a finished gym
// open it, from the scenes in scenesDirectory; false with the reason in *error.
bool BakeNavigation(const std::string& scenesDirectory, engine::NavTileBake* bake,
                    std::string* error);
