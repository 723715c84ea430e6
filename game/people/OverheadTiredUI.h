#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Slider;
}

class ClientBehaviour;

// The bar over a training figure; at full it shows the figure is done.
class OverheadTiredUI : public engine::Component {
public:
    engine::Ref<ClientBehaviour> clientBehaviour;
    engine::Ref<engine::Slider> slider;
    bool runOnce = true;

    // The per-physics-step display step.
    void OnTired();

    void Awake() override;
    void FixedUpdate() override;
};
