#pragma once

#include "engine/scene/Component.h"

// The bootstrap: at creation it resets the saved phase and starts the game there, so
// every launch begins at the initial phase.
class SceneHelper : public engine::Component {
public:
    void ResetSavedPhase();
    void InitGame();

    void Awake() override;
};
