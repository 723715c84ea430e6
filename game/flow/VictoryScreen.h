#pragma once

#include "engine/scene/Component.h"

// The victory screen's button: goes on to the next phase.
class VictoryScreen : public engine::Component {
public:
    void LoadNextScene();
};
