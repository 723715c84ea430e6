#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The vibration switch of the settings panel: lets the hooks' vibrations (a haptic on
// phones) through or not, and remembers the choice.
class VibrationSetting : public engine::Component {
public:
    engine::Ref<engine::Text> stateText;   // "开" or "关"
    engine::Ref<engine::Image> stateBack;  // the switch's face, green while on

    // The button: toggles the saved switch and applies it.
    void Toggle();

    void Start() override;

private:
    void Apply(bool on);
};
