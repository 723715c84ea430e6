#pragma once

#include <string>

#include "game/core/SavedKeys.h"
#include "game/flow/PersistentSingleton.h"
#include "game/flow/PhaseEvent.h"

namespace Trovin::Pumpwick {

// The phase manager: the current phase is a scene index, saved under "CurrentScene";
// phases are started, advanced and restarted through the scene loader, and their end
// and the player's death are announced to the screens.
class GameManager : public PersistentSingleton<GameManager> {
public:
    static constexpr char kObjectName[] = "GameManager";

    std::string _currentSceneKey = SavedKeys::kCurrentScene;
    int inicialPhaseIndex = 0;
    PhaseEvent OnPhaseEnd;     // a phase was won
    PhaseEvent OnPlayerDeath;  // the player died

    int currentSceneIndex() const { return currentSceneIndex_; }
    bool gameEnded() const { return gameEnded_; }

    void StartGame();
    void NextPhase();
    void RestartPhase();
    void PhaseEnded();
    void PlayerDied();
    void SetCurrentScene(int index);
    // The saved phase, or the initial one when none is saved.
    void GetCurrentPhaseFromPrefs();
    void SetCurrentPhaseInPrefs();
    void ResetSavedPhase();

private:
    int currentSceneIndex_ = 0;
    bool gameEnded_ = false;
};

}  // namespace Trovin::Pumpwick
