/*
 * Turns the phase manager's current phase into scene load requests. LoadInitialScene and
 * LoadNextScene read that phase and do nothing without a phase manager, while reloading goes by
 * the scene actually active. Each of these paths ends in LoadScene, which hands the request to the
 * world.
 */
#include "game/flow/GameSceneManager.h"

#include <string>

#include "engine/Log.h"
#include "engine/data/Registry.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/SavedKeys.h"
#include "game/flow/PhaseManager.h"

namespace {

// Random phases never land on the first scene, which starts the game.
constexpr int kFirstRandomScene = 1;

Trovin::Pumpwick::GameManager* Phases() {
    return Trovin::Pumpwick::GameManager::Instance();
}

}  // namespace

void GameSceneManager::Awake() {
    PersistentSingleton<GameSceneManager>::Awake();
    // LoadRandomScene draws from this count, so it has to be taken before the first draw.
    _scenesAmount = world().sceneCount();
}

void GameSceneManager::LoadInitialScene() {
    if (Trovin::Pumpwick::GameManager* phases = Phases()) {
        LoadScene(phases->currentSceneIndex());
    }
}

// Past the last scene the phase falls back to the scene being played, unsaved, and a
// random scene follows.
void GameSceneManager::LoadNextScene() {
    Trovin::Pumpwick::GameManager* phases = Phases();
    if (phases == nullptr) {
        return;
    }
    const int scenes = world().sceneCount();
    engine::LogInfo("scenes in builder: " + std::to_string(scenes) +
                    " \nCurrent scene: " + std::to_string(phases->currentSceneIndex()));
    // With 5 scenes, phases 0 to 4 are saved and loaded; phase 5 takes the fallback below.
    if (phases->currentSceneIndex() < scenes) {
        prefs().SetInt(SavedKeys::kCurrentScene, phases->currentSceneIndex());
        LoadScene(phases->currentSceneIndex());
        return;
    }
    // Read before the random load, so it is the scene just played: with 5 scenes and scene 4
    // active, phase 5 becomes 4, and the next advance makes it 5 and draws again.
    phases->SetCurrentScene(world().activeSceneIndex());
    LoadRandomScene();
}

void GameSceneManager::ReloadCurrentScene() {
    LoadScene(world().activeSceneIndex());
}

void GameSceneManager::LoadRandomScene() {
    LoadScene(random().Range(kFirstRandomScene, _scenesAmount));
}

void GameSceneManager::LoadScene(int index) {
    world().RequestSceneLoad(index);
}

PUMPWICK_COMPONENT(GameSceneManager, [](auto& c) {
    c.op("LoadInitialScene", &GameSceneManager::LoadInitialScene)
        .op("LoadNextScene", &GameSceneManager::LoadNextScene)
        .op("ReloadCurrentScene", &GameSceneManager::ReloadCurrentScene)
        .op("LoadRandomScene", &GameSceneManager::LoadRandomScene)
        .op("LoadScene", &GameSceneManager::LoadScene);
});
