#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The level label above the avatar's head.
class OverheadLevelUI : public engine::Component {
public:
    std::vector<engine::Color>
        levelUIColors;  // kept for scene data; the badge colours live in PlayerLevel
    engine::Ref<engine::Image> background;  // the image on this object
    engine::Ref<engine::Text> currentLevelText;

    // "等级:" followed by the level.
    void UpdateLevel(int newLevel);
    // "已满级".
    void MaxLevel();

    void Awake() override;
};
