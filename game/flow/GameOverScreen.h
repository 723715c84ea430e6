#pragma once

#include "engine/scene/Component.h"

// The game-over screen's button: plays the phase again.
class GameOverScreen : public engine::Component {
public:
    void ReloadCurrentScene();
};
