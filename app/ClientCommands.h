#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "app/Commands.h"
#include "sim/GameSession.h"

// The commands that need the desktop client.
int PlayInWindow(const SessionOptions& session, const PlayFlags& flags);
int TakeShot(const SessionOptions& session, const ShotFlags& flags);

// "540x960" (already checked by the command line) as a size.
glm::ivec2 ParseScreenSize(const std::string& text);
