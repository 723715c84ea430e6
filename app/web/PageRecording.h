#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "sim/GameRecorder.h"

class GameSession;

// The page's recording of its game (?record=1): the same file `pumpwick play --record`
// writes, kept in the page's in-memory file system until the player takes it, so a
// recording made on a phone replays on the desktop build.
class PageRecording {
public:
    // Starts before the first frame; null with *error when the file cannot be created.
    static std::unique_ptr<PageRecording> Start(GameSession& session, glm::ivec2 windowSize,
                                                std::string* error);

    // Ends the recording and hands back the whole file; false with *error when a write
    // failed or the file cannot be read back.
    bool Finish(std::string* bytes, std::string* error);

private:
    PageRecording(GameSession& session, std::unique_ptr<GameRecorder> recorder)
        : session_(session), recorder_(std::move(recorder)) {}

    GameSession& session_;
    std::unique_ptr<GameRecorder> recorder_;
};
