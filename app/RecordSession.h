#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "sim/GameRecorder.h"
#include "sim/GameSession.h"

// Starts recording the session's game (this build, its seed, advertisement setting and
// save, the window's size) into path; null with a sentence in *error.
std::unique_ptr<GameRecorder> RecordSession(GameSession& session, const std::string& path,
                                            glm::ivec2 windowSize, std::string* error);

// Ends the recording and says where it is and how big; false when a write failed.
bool FinishRecording(GameRecorder& recorder, const std::string& path, double seconds);
