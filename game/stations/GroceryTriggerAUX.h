#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

// Beside a grocery machine's buy pad: tells the machine whether the avatar stands there.
class GroceryTriggerAUX : public engine::Component {
public:
    bool hasPlayer = false;
    engine::Hook PlayerStepOn;
    engine::Hook PlayerStepOut;

    bool HasPlayer() const { return hasPlayer; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
