#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class MeshRenderer;
}

// Scrolls the texture of its object's own renderer steadily with game time.
class OffsetTex : public engine::Component {
public:
    float scrollSpeedX = 0.0f;  // texture units per second
    float scrollSpeedY = 0.5f;
    engine::Ref<engine::MeshRenderer> rend;

    void Start() override;
    void Update() override;
};
