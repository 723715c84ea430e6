#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Trovin::Blocksmere {

// The menu's start-up pause: waits delayStartTime seconds and nothing more.
class MenuManager : public engine::Component {
public:
    float delayStartTime = 0.0f;

    void Start() override;

private:
    engine::Routine WaitForStart();
};

}  // namespace Trovin::Blocksmere
