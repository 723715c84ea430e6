/*
 * Polls the avatar's level every frame and shows it in a badge, adding a timed banner when the
 * level rises. Update compares the polled level with shownLevel_, and ShowLevel stores the new
 * value, so each change is handled once. The banner is hidden at start and bannerLeft_ counts down
 * its remaining seconds.
 */
#include "game/player/LevelHud.h"

#include <string>

#include "engine/data/Registry.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerBehaviour.h"
#include "game/player/PlayerLevel.h"

namespace {

// Gives 0 when the avatar or its level component is absent. shownLevel_ then drops to 0 as well,
// so the level's return raises no banner.
int CurrentLevel() {
    const PlayerBehaviour* avatar = PlayerBehaviour::Instance();
    const PlayerLevel* level = avatar != nullptr ? avatar->PlayerLevel() : nullptr;
    return level != nullptr ? level->currentLevel : 0;
}

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get(); target && target->activeSelf() != shown) {
        target->SetActive(shown);
    }
}

}  // namespace

void LevelHud::Start() {
    SetShown(banner, false);
}

void LevelHud::Update() {
    const int level = CurrentLevel();
    if (level != shownLevel_) {
        // The level a game starts at is restored, not reached: no banner for it.
        const bool wentUp = shownLevel_ > 0 && level > shownLevel_;
        ShowLevel(level);
        if (wentUp) {
            if (engine::Text* text = bannerLevelText.get()) {
                text->SetText("等级 " + std::to_string(level));
            }
            SetShown(banner, true);
            // Another level-up during the banner restarts the full time. A jump from 2 to 4
            // between two frames gives a single banner, for 4.
            bannerLeft_ = bannerSeconds;
        }
    }
    if (bannerLeft_ > 0.0f) {
        bannerLeft_ -= time().deltaTime;
        if (bannerLeft_ <= 0.0f) {
            SetShown(banner, false);
        }
    }
}

void LevelHud::ShowLevel(int level) {
    shownLevel_ = level;
    if (engine::Text* text = badgeText.get(); text && level > 0) {
        text->SetText("Lv" + std::to_string(level));
    }
}

PUMPWICK_COMPONENT(LevelHud, [](auto& c) {
    c.field("badgeText", &LevelHud::badgeText)
        .field("banner", &LevelHud::banner)
        .field("bannerLevelText", &LevelHud::bannerLevelText)
        .field("bannerSeconds", &LevelHud::bannerSeconds);
});
