#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

// The level as the interface shows it: the number in the level badge, and a short banner
// with the new level each time the avatar goes up one.
class LevelHud : public engine::Component {
public:
    engine::Ref<engine::Text> badgeText;        // "Lv{0}"
    engine::Ref<engine::SceneObject> banner;    // shown for bannerSeconds after a level-up
    engine::Ref<engine::Text> bannerLevelText;  // "等级 {0}"
    float bannerSeconds = 2.5f;

    void Start() override;
    void Update() override;

private:
    void ShowLevel(int level);

    int shownLevel_ = 0;
    float bannerLeft_ = 0.0f;
};
