#pragma once

#include "game/flow/PersistentSingleton.h"

// The scene loader of the phase manager: loads phases by their scene index.
class GameSceneManager : public PersistentSingleton<GameSceneManager> {
public:
    static constexpr char kObjectName[] = "GameSceneManager";

    int _scenesAmount = 0;  // scenes in the build, taken at creation

    // The phase manager's current phase.
    void LoadInitialScene();
    // The next phase while there is one (and saves it); past the last, a random one.
    void LoadNextScene();
    void ReloadCurrentScene();
    // Any scene but the first.
    void LoadRandomScene();
    // Replaces the current scene at the end of the frame.
    void LoadScene(int index);

    void Awake() override;
};
