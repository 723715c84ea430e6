#pragma once

#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
}

// Counts punched clients: every client that grew tired (the boost manager registers
// those) and has since left the scene was punched, by the avatar or by the boost.
class PunchTally {
public:
    // Once a frame, after it ran.
    void Update();

    int punched() const { return punched_; }

private:
    std::vector<engine::Ref<engine::SceneObject>> tired_;
    int punched_ = 0;
};
