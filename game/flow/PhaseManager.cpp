/*
 * Holds the phase index and the ended flag, and leaves the loading itself to the scene loader.
 * StartGame, NextPhase and RestartPhase clear the flag and then ask the loader, which reads the
 * index back from this class or goes by the active scene. PhaseEnded and PlayerDied announce to
 * their subscribers and then set the flag. The prefs methods load no scene.
 */
#include "game/flow/PhaseManager.h"

#include "engine/Log.h"
#include "engine/data/Registry.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/flow/GameSceneManager.h"

namespace Trovin::Pumpwick {

namespace {

GameSceneManager* SceneLoader() {
    return GameSceneManager::Instance();
}

}  // namespace

void GameManager::StartGame() {
    gameEnded_ = false;
    if (GameSceneManager* loader = SceneLoader()) {
        loader->LoadInitialScene();
    }
}

void GameManager::NextPhase() {
    gameEnded_ = false;
    // Raised before the call because LoadNextScene compares this index with the scene count; past
    // the last scene it sets the index back through SetCurrentScene.
    currentSceneIndex_ += 1;
    if (GameSceneManager* loader = SceneLoader()) {
        loader->LoadNextScene();
    }
}

void GameManager::RestartPhase() {
    gameEnded_ = false;
    if (GameSceneManager* loader = SceneLoader()) {
        loader->ReloadCurrentScene();
    }
}

void GameManager::PhaseEnded() {
    engine::LogInfo("Phase ended");
    // Handlers run before the flag changes, so during the call it still holds its earlier value.
    OnPhaseEnd.Raise();
    gameEnded_ = true;
}

void GameManager::PlayerDied() {
    engine::LogInfo("Player died");
    OnPlayerDeath.Raise();
    gameEnded_ = true;
}

void GameManager::SetCurrentScene(int index) {
    currentSceneIndex_ = index;
}

void GameManager::GetCurrentPhaseFromPrefs() {
    // inicialPhaseIndex stands in when the store has no entry for the key.
    currentSceneIndex_ = prefs().GetInt(_currentSceneKey, inicialPhaseIndex);
}

void GameManager::SetCurrentPhaseInPrefs() {
    prefs().SetInt(_currentSceneKey, currentSceneIndex_);
}

void GameManager::ResetSavedPhase() {
    // Only the stored value goes back; currentSceneIndex_ stays as it is until
    // GetCurrentPhaseFromPrefs reads the store again.
    prefs().SetInt(_currentSceneKey, inicialPhaseIndex);
}

}  // namespace Trovin::Pumpwick

PUMPWICK_COMPONENT(Trovin::Pumpwick::GameManager, [](auto& c) {
    using Trovin::Pumpwick::GameManager;
    c.field("inicialPhaseIndex", &GameManager::inicialPhaseIndex)
        .op("StartGame", &GameManager::StartGame)
        .op("NextPhase", &GameManager::NextPhase)
        .op("RestartPhase", &GameManager::RestartPhase)
        .op("PhaseEnded", &GameManager::PhaseEnded)
        .op("PlayerDied", &GameManager::PlayerDied)
        .op("SetCurrentScene", &GameManager::SetCurrentScene)
        .op("GetCurrentPhaseFromPrefs", &GameManager::GetCurrentPhaseFromPrefs)
        .op("SetCurrentPhaseInPrefs", &GameManager::SetCurrentPhaseInPrefs)
        .op("ResetSavedPhase", &GameManager::ResetSavedPhase);
});
