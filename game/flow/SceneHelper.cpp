/*
 * Drives the phase manager as soon as the component is created: the saved phase is dropped, then
 * read back, then the game is started.
 */
#include "game/flow/SceneHelper.h"

#include "engine/data/Registry.h"
#include "game/flow/PhaseManager.h"

// Runs at creation, before any start step.
void SceneHelper::Awake() {
    // Resetting first lets the read in InitGame find nothing saved and fall back to the initial
    // phase.
    ResetSavedPhase();
    InitGame();
}

void SceneHelper::ResetSavedPhase() {
    if (Trovin::Pumpwick::GameManager* phases = Trovin::Pumpwick::GameManager::Instance()) {
        phases->ResetSavedPhase();
    }
}

void SceneHelper::InitGame() {
    if (Trovin::Pumpwick::GameManager* phases = Trovin::Pumpwick::GameManager::Instance()) {
        phases->GetCurrentPhaseFromPrefs();
        phases->StartGame();
    }
}

PUMPWICK_COMPONENT(SceneHelper, [](auto& c) {
    c.op("ResetSavedPhase", &SceneHelper::ResetSavedPhase).op("InitGame", &SceneHelper::InitGame);
});
