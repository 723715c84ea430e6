#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

// A station's destination spot; knows whether a person stands in its volume.
class Waypoint : public engine::Component {
public:
    bool hasSomeone = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
