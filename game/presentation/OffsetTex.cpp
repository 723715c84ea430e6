#include "game/presentation/OffsetTex.h"

#include "engine/data/Registry.h"
#include "engine/render/MeshRenderer.h"

void OffsetTex::Start() {
    rend.reset(GetComponent<engine::MeshRenderer>());
}

// Taken from the clock rather than added up per frame, so the scroll stays steady
// whatever the frame rate.
void OffsetTex::Update() {
    if (engine::MeshRenderer* renderer = rend.get()) {
        const float t = static_cast<float>(time().time);
        renderer->textureOffset = glm::vec2(t * scrollSpeedX, t * scrollSpeedY);
    }
}

PUMPWICK_COMPONENT(OffsetTex, [](auto& c) {
    c.field("scrollSpeedX", &OffsetTex::scrollSpeedX)
        .field("scrollSpeedY", &OffsetTex::scrollSpeedY);
});
