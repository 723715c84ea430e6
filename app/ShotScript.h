#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace client {
class FrontEnd;
}

// A player's hands for `pumpwick shot --input`: steps played one after another through
// the window's own events, as a mouse and keyboard would send them.
//   w:2       hold W (any of w, a, s, d together: "wd:1.5") for 2 seconds
//   drag:0:120:3   press mid-window and drag 0 px right and 120 px up, hold 3 s, let go
//   click:270:880  press and release at that pixel of the picture (from its top left)
//   wait:5    hands off for 5 seconds
// Steps are separated by commas.
struct ShotStep {
    enum class Kind { Keys, Drag, Click, Wait };
    Kind kind = Kind::Wait;
    std::string keys;    // Keys: the letters held
    glm::vec2 point{0};  // Drag: the pull (x right, y up); Click: the pixel (y down)
    double seconds = 0;  // Keys, Drag, Wait
};

// An empty string when the script reads; otherwise what is wrong with it.
std::string ParseShotScript(const std::string& text, std::vector<ShotStep>* steps);

// Plays the steps frame by frame on the client; `frame` is the simulated frame time.
// Returns the simulated seconds played.
double PlayShotScript(client::FrontEnd& client, const std::vector<ShotStep>& steps, float frame);
