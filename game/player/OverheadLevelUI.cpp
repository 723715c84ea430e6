/*
 * Writes either the current level or the maximum-level notice into one shared text, so whichever
 * call comes last decides what is read. Both calls do nothing while the text reference is empty.
 */
#include "game/player/OverheadLevelUI.h"

#include <string>

#include "engine/data/Registry.h"

namespace {
constexpr char kLevelPrefix[] = "等级:";
constexpr char kMaxLevelText[] = "已满级";
}  // namespace

void OverheadLevelUI::UpdateLevel(int newLevel) {
    // The whole text is replaced, so level 3 reads "等级:3" whatever stood there before.
    if (engine::Text* label = currentLevelText.get()) {
        label->SetText(kLevelPrefix + std::to_string(newLevel));
    }
}

void OverheadLevelUI::MaxLevel() {
    if (engine::Text* label = currentLevelText.get()) {
        label->SetText(kMaxLevelText);
    }
}

void OverheadLevelUI::Awake() {
    background.reset(GetComponent<engine::Image>());
}

// background is left out because Awake finds it on this object.
PUMPWICK_COMPONENT(OverheadLevelUI, [](auto& c) {
    c.field("levelUIColors", &OverheadLevelUI::levelUIColors)
        .field("currentLevelText", &OverheadLevelUI::currentLevelText)
        .op("UpdateLevel", &OverheadLevelUI::UpdateLevel)
        .op("MaxLevel", &OverheadLevelUI::MaxLevel);
});
