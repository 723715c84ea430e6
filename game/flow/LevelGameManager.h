#pragma once

#include <string>

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// The level screen: the scene's name, a progress bar, the win and lose panels and the
// reload and next-scene buttons. Holding W reloads the scene.
class GameManager : public engine::Component {
public:
    engine::Hook levelNameFeel;
    engine::Hook uiProgressBarFeel;
    engine::Hook winPhaseFeel;
    engine::Hook losePhaseFeel;
    engine::Hook reloadButtonFeel;
    engine::Hook nextSceneButtonFeel;
    engine::Ref<engine::SceneObject> uiWin;
    engine::Ref<engine::SceneObject> uiLose;
    engine::Ref<engine::SceneObject> uiProgress;
    engine::Ref<engine::SceneObject> uiLevelName;
    engine::Ref<engine::SceneObject> player;
    std::string sceneName;
    int sceneNumber = 0;

    void ReloadButton();
    void UiProgressAtt(float value);
    void WinPhase();
    void FailPhase();
    void NextSceneButton();

    void Start() override;
    void Update() override;
};
