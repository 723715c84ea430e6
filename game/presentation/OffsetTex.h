#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class MeshRenderer;
}

// Scrolls the base texture of its object's own material steadily with game time.
class OffsetTex : public engine::Component {
public:
    // The material property the offset belongs to.
    static constexpr char kTextureProperty[] = "_BaseMap";

    float scrollSpeedX = 0.0f;  // texture units per second
    float scrollSpeedY = 0.5f;
    engine::Ref<engine::MeshRenderer> rend;
    // The offset of kTextureProperty on rend's own material; the client draws with it.
    glm::vec2 baseMapOffset{0.0f};

    void Start() override;
    void Update() override;
};
