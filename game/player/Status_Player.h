#pragma once

#include "engine/scene/Component.h"

// The avatar's stat block; movement takes its base speed from here.
class Status_Player : public engine::Component {
public:
    float Speed = 0.0f;         // scene data, world units per second
    float currentSpeed = 0.0f;  // Speed from start on

    void Start() override;
};
