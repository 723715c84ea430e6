/*
 * Runs a level screen from the active scene's index. Start looks up the tagged player, stores the
 * index and writes the name derived from it; the reload and next-scene paths work from that stored
 * index, so they depend on Start having run. The progress and result methods change their panel
 * when it is present and fire their hook either way. WinPhase and FailPhase switch on their own
 * panel, and neither hides the other's.
 */
#include "game/flow/LevelGameManager.h"

#include <string>

#include "engine/data/Data.h"
#include "engine/input/InputService.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/PlayerTag.h"

void GameManager::Start() {
    player.reset(world().FindWithTag(kPlayerTag));
    sceneNumber = world().activeSceneIndex();
    // Scenes are known by their index; the level screen names them after it.
    sceneName = "Scene " + std::to_string(sceneNumber);
    if (engine::SceneObject* nameLabel = uiLevelName.get()) {
        // The label object may carry no Text; the name is then kept in sceneName but not shown.
        if (engine::Text* label = nameLabel->GetComponent<engine::Text>()) {
            label->SetText(sceneName);
        }
    }
}

void GameManager::Update() {
    // The key goes through the same method as the button, so the reload hook fires for both.
    if (world().GetService<engine::InputService>().GetKey(engine::Key::W)) {
        ReloadButton();
    }
}

void GameManager::ReloadButton() {
    world().RequestSceneLoad(sceneNumber);
    reloadButtonFeel.Invoke();
}

void GameManager::UiProgressAtt(float value) {
    if (engine::SceneObject* progress = uiProgress.get()) {
        if (engine::Slider* slider = progress->GetComponent<engine::Slider>()) {
            slider->SetValue(value);
        }
    }
    uiProgressBarFeel.Invoke();
}

void GameManager::WinPhase() {
    if (engine::SceneObject* win = uiWin.get()) {
        win->SetActive(true);
    }
    winPhaseFeel.Invoke();
}

void GameManager::FailPhase() {
    if (engine::SceneObject* lose = uiLose.get()) {
        lose->SetActive(true);
    }
    losePhaseFeel.Invoke();
}

// After the last scene any scene may follow, the first one included.
void GameManager::NextSceneButton() {
    nextSceneButtonFeel.Invoke();
    const int scenes = world().sceneCount();
    // The following index must exist: with 5 scenes, scene 3 leads to 4, while scene 4 would give
    // 5 and goes to the random draw instead.
    if (sceneNumber + 1 < scenes) {
        world().RequestSceneLoad(sceneNumber + 1);
    } else {
        world().RequestSceneLoad(random().Range(0, scenes));
    }
}

PUMPWICK_COMPONENT(GameManager, [](auto& c) {
    c.field("levelNameFeel", &GameManager::levelNameFeel)
        .field("uiProgressBarFeel", &GameManager::uiProgressBarFeel)
        .field("winPhaseFeel", &GameManager::winPhaseFeel)
        .field("losePhaseFeel", &GameManager::losePhaseFeel)
        .field("reloadButtonFeel", &GameManager::reloadButtonFeel)
        .field("nextSceneButtonFeel", &GameManager::nextSceneButtonFeel)
        .field("uiWin", &GameManager::uiWin)
        .field("uiLose", &GameManager::uiLose)
        .field("uiProgress", &GameManager::uiProgress)
        .field("uiLevelName", &GameManager::uiLevelName)
        .op("ReloadButton", &GameManager::ReloadButton)
        .op("UiProgressAtt", &GameManager::UiProgressAtt)
        .op("WinPhase", &GameManager::WinPhase)
        .op("FailPhase", &GameManager::FailPhase)
        .op("NextSceneButton", &GameManager::NextSceneButton);
});
