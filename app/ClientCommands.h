#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "app/Commands.h"
#include "engine/scene/World.h"
#include "sim/GameSession.h"

// The commands that need the desktop client.
int PlayInWindow(const SessionOptions& session, const PlayFlags& flags);
int TakeShot(const SessionOptions& session, const ShotFlags& flags);
// A replay's last frame drawn at a size, as a PNG.
bool DrawReplayShot(engine::World& world, const std::string& out, glm::ivec2 size);

// "540x960" (already checked by the command line) as a size.
glm::ivec2 ParseScreenSize(const std::string& text);
