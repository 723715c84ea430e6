/*
 * Turns experience into levels and applies each level to the body model, badge, label, bar and
 * spawner. Awake lists the models, and Start then restores the saved level or begins a fresh game.
 * From there GainXP drives everything: it adds and saves experience, then calls LevelUp once the
 * total reaches 100. Reaching level 7 clears runOnce, after which GainXP ignores further gains.
 */
#include "game/player/PlayerLevel.h"

#include <cmath>
#include <sstream>
#include <string>

#include "engine/Color.h"
#include "engine/Log.h"
#include "engine/data/Registry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Animator.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/SavedKeys.h"
#include "game/people/Generator_Enemie.h"
#include "game/player/OverheadLevelUI.h"
#include "game/player/PlayerAnimations.h"
#include "game/player/PlayerFeels.h"

namespace {

constexpr float kXPPerLevel = 100.0f;
constexpr int kTopLevel = 7;
// Models are indexed from 0, so level 7 wears model 6.
constexpr int kTopModelIndex = kTopLevel - 1;
constexpr float kRespawnStepSeconds = 0.5f;
constexpr float kTopLevelRespawnSeconds = 6.0f;
constexpr engine::Color kTopLevelBadge{255, 45, 0, 255};

// Badge colours of levels 2 to 7; level 1 keeps the scene's own colour.
constexpr engine::Color kBadgeColours[] = {
    {255, 199, 0, 255},   // 2
    {118, 176, 0, 255},   // 3
    {64, 211, 255, 255},  // 4
    {136, 0, 255, 255},   // 5
    {255, 0, 203, 255},   // 6
    kTopLevelBadge,       // 7
};

PlayerFeels* AvatarFeels() {
    PlayerBehaviour* hub = PlayerBehaviour::Instance();
    return hub != nullptr ? hub->PlayerFeels() : nullptr;
}

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get()) {
        target->SetActive(shown);
    }
}

}  // namespace

// Adds the gain times currentXPMultiplier. With a multiplier of 1, holding 95 and gaining 10 makes
// 105, which raises the level and carries 5 over.
void PlayerLevel::GainXP(int XPToGain) {
    if (!_isPlayer || !runOnce) {
        return;
    }
    currentXPAmount += currentXPMultiplier * static_cast<float>(XPToGain);
    if (engine::Slider* bar = levelUi.get()) {
        bar->SetValue(currentXPAmount);
    }
    if (PlayerFeels* feels = AvatarFeels()) {
        feels->GainLevel.Invoke();
    }
    // The full total is saved before any level-up; below the top level, LevelUp then saves it
    // again with the 100 taken off.
    prefs().SetFloat(SavedKeys::kXP, currentXPAmount);
    std::ostringstream stored;
    stored << "XP " << prefs().GetFloat(SavedKeys::kXP);
    engine::LogInfo(stored.str());
    // One level at most per gain; what lies beyond the next 100 waits for the
    // next gain.
    if (currentXPAmount >= kXPPerLevel) {
        LevelUp();
    }
}

void PlayerLevel::Awake() {
    // The list must exist before Start, which may show a restored model from it.
    FillList();
}

void PlayerLevel::Start() {
    // The game only ever saves finite experience; a NaN would never reach the next level and
    // an infinity would climb one level with every gain, so either counts as none.
    const float savedXP = prefs().GetFloat(SavedKeys::kXP);
    const float storedXP = std::isfinite(savedXP) ? savedXP : 0.0f;
    const int storedLevel = prefs().GetInt(SavedKeys::kLevel);
    // Both conditions are needed: a game that has just levelled up with exactly 100 has no
    // experience left but a level above 1, and must be restored.
    if (storedXP <= 0.0f && storedLevel <= 1) {
        // A fresh game: bar, badge and model keep their scene state.
        currentLevel = startingLevel;
        prefs().SetInt(SavedKeys::kLevel, startingLevel);
        if (OverheadLevelUI* label = currentLevelUI.get()) {
            label->UpdateLevel(currentLevel);
        }
        return;
    }
    currentLevel = storedLevel;
    SetBadgeColour(currentLevel);
    if (currentLevel == 1) {
        engine::LogInfo("ok");
    } else if (currentLevel >= 2 && currentLevel <= 6) {
        // Levels 2 to 6 show the model one index lower, so a saved level 4 shows model 3. Level 1
        // keeps the model the scene shows.
        ChangeModelPref(currentLevel - 1);
    } else if (currentLevel == kTopLevel) {
        ShowMaxLevel();
        SetEnabled(false);
        runOnce = false;
    } else {
        engine::LogError("Missing case");
    }
    if (currentLevel < maxLevel) {
        currentXPAmount = storedXP;
        if (engine::Slider* bar = levelUi.get()) {
            bar->SetValue(currentXPAmount);
        }
        if (OverheadLevelUI* label = currentLevelUI.get()) {
            label->UpdateLevel(currentLevel);
        }
    } else {
        if (engine::Image* badge = image.get()) {
            badge->color = kTopLevelBadge;
        }
        ShowMaxLevel();
        SetEnabled(false);
        runOnce = false;
    }
}

void PlayerLevel::FillList() {
    // Clearing first keeps a repeated call from listing the models twice. The holder's child order
    // decides which level each model belongs to.
    playerLevelModels.clear();
    if (engine::SceneObject* holder = modelHolder.get()) {
        for (engine::Transform* child : holder->transform().children()) {
            playerLevelModels.emplace_back(&child->gameObject());
        }
    }
}

// Has two paths: the step from 6 to 7 ends progression, while lower levels pay 100 experience and
// go on. Each path saves the new level and fires OnLevelUpUI.
void PlayerLevel::LevelUp() {
    if (!_isPlayer) {
        return;
    }
    // The last step. The bar stays full and no experience is deducted, as there is no further
    // level to fill it for.
    if (currentLevel >= 6 && runOnce) {
        if (engine::Slider* bar = levelUi.get()) {
            bar->SetValue(bar->maxValue);
        }
        // currentLevel is raised only further down, so the new level is passed as currentLevel +
        // 1.
        ChangeModel(currentLevel + 1);
        if (Generator_Enemie* spawner = generator_Enemie.get()) {
            spawner->timeToRespawn -= kRespawnStepSeconds;
        }
        if (OverheadLevelUI* label = currentLevelUI.get()) {
            label->MaxLevel();
        }
        if (PlayerFeels* feels = AvatarFeels()) {
            feels->OnLevelUpUI.Invoke();
        }
        if (engine::Image* badge = image.get()) {
            badge->color = kTopLevelBadge;
        }
        // The level gates of rooms, machines and the attendant read the top level
        // from now on, not only after the next start.
        currentLevel = currentLevel + 1;
        prefs().SetInt(SavedKeys::kLevel, currentLevel);
        engine::LogInfo("ENTREI LEVEL");
        SetEnabled(false);
        // GainXP tests this flag, so it is what stops later gains.
        runOnce = false;
        return;
    }
    currentXPAmount -= kXPPerLevel;
    prefs().SetFloat(SavedKeys::kXP, currentXPAmount);
    // Affects later gains only, since the experience that led here is already counted. A factor of
    // 1 leaves the pace unchanged.
    currentXPMultiplier *= XPCurveFactor;
    currentLevel += 1;
    prefs().SetInt(SavedKeys::kLevel, currentLevel);
    // Here currentLevel already holds the new level, unlike in the last step above.
    ChangeModel(currentLevel);
    if (Generator_Enemie* spawner = generator_Enemie.get()) {
        spawner->timeToRespawn -= kRespawnStepSeconds;
    }
    if (OverheadLevelUI* label = currentLevelUI.get()) {
        label->UpdateLevel(currentLevel);
    }
    if (PlayerFeels* feels = AvatarFeels()) {
        feels->OnLevelUpUI.Invoke();
    }
    // The carried-over experience shows from the next gain on.
    if (engine::Slider* bar = levelUi.get()) {
        bar->SetValue(0.0f);
    }
    SetBadgeColour(currentLevel);
}

// Moves one level up by showing the new model and hiding the one before it. It relies on the
// previous level's model being the one shown; ChangeModelPref makes no such assumption.
void PlayerLevel::ChangeModel(int level) {
    if (level == 1) {
        engine::LogInfo("ok!");
        return;
    }
    if (level < 2 || level > kTopLevel) {
        engine::LogInfo("acabou os levels");
        return;
    }
    // Level 3 shows index 2 and hides index 1.
    const size_t shown = static_cast<size_t>(level - 1);
    const size_t previous = static_cast<size_t>(level - 2);
    // With fewer models than levels, a missing index is passed over and the animator stays as it
    // was.
    if (shown < playerLevelModels.size()) {
        Show(playerLevelModels[shown], true);
        if (engine::SceneObject* model = playerLevelModels[shown].get()) {
            UseAnimatorOf(*model);
        }
    }
    if (previous < playerLevelModels.size()) {
        Show(playerLevelModels[previous], false);
    }
}

// Sets every model on or off, so exactly the one at index is shown whatever the scene had active.
// An index outside the list hides them all and leaves the animator alone.
void PlayerLevel::ChangeModelPref(int index) {
    for (size_t i = 0; i < playerLevelModels.size(); ++i) {
        Show(playerLevelModels[i], static_cast<int>(i) == index);
    }
    if (index >= 0 && static_cast<size_t>(index) < playerLevelModels.size()) {
        if (engine::SceneObject* model = playerLevelModels[static_cast<size_t>(index)].get()) {
            UseAnimatorOf(*model);
        }
    }
}

void PlayerLevel::ShowMaxLevel() {
    ChangeModelPref(kTopModelIndex);
    if (engine::Slider* bar = levelUi.get()) {
        bar->SetValue(bar->maxValue);
    }
    if (OverheadLevelUI* label = currentLevelUI.get()) {
        label->MaxLevel();
    }
    if (Generator_Enemie* spawner = generator_Enemie.get()) {
        // Assigned rather than subtracted, so repeating the call leaves the same interval.
        spawner->timeToRespawn = kTopLevelRespawnSeconds;
    }
}

void PlayerLevel::SetBadgeColour(int level) {
    // Keeps the table index in range: levels 2 to 7 map to entries 0 to 5, and any other level
    // leaves the colour untouched.
    if (level < 2 || level > kTopLevel) {
        return;
    }
    if (engine::Image* badge = image.get()) {
        badge->color = kBadgeColours[level - 2];
    }
}

void PlayerLevel::UseAnimatorOf(engine::SceneObject& model) {
    PlayerBehaviour* hub = PlayerBehaviour::Instance();
    if (PlayerAnimations* animations = hub != nullptr ? hub->PlayerAnimations() : nullptr) {
        // Running, fixing and punching must act on the model now shown, so the animator is taken
        // from that model or its children.
        animations->_animation.reset(model.GetComponentInChildren<engine::Animator>(true));
    }
}

// Progress such as currentLevel, currentXPAmount and runOnce is not listed; Start and GainXP set
// it while the game runs.
PUMPWICK_COMPONENT(PlayerLevel, [](auto& c) {
    c.field("modelHolder", &PlayerLevel::modelHolder)
        .field("_isPlayer", &PlayerLevel::_isPlayer)
        .field("currentLevelUI", &PlayerLevel::currentLevelUI)
        .field("startingLevel", &PlayerLevel::startingLevel)
        .field("maxLevel", &PlayerLevel::maxLevel)
        .field("XPCurveFactor", &PlayerLevel::XPCurveFactor)
        .field("levelUi", &PlayerLevel::levelUi)
        .field("image", &PlayerLevel::image)
        .field("generator_Enemie", &PlayerLevel::generator_Enemie)
        .field("levelNumber", &PlayerLevel::levelNumber)
        .op("GainXP", &PlayerLevel::GainXP);
});
