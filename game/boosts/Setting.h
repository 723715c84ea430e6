#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The sound button: switches every sound on or off and remembers the choice.
class Setting : public engine::Component {
public:
    std::string openSprite;  // the picture while sound is on
    std::string shutSprite;  // the picture while sound is off
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Text> stateText;   // "开" or "关" in the settings panel; may be absent
    engine::Ref<engine::Image> stateBack;  // the panel switch's face; may be absent

    // The button: toggles the saved switch and applies it.
    void Voice();

    void Start() override;

private:
    void Apply(int voice);
};
