#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

// The vibration switch of the settings panel: lets the hooks' vibrations (a haptic on
// phones) through or not, and remembers the choice.
class VibrationSetting : public engine::Component {
public:
    engine::Ref<engine::Text> stateText;  // "开" or "关"

    // The button: toggles the saved switch and applies it.
    void Toggle();

    void Start() override;

private:
    void Apply(bool on);
};
