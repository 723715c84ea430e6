#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// Shows the victory screen when a phase is won and the game-over screen when the player
// dies, while it is enabled.
class ScreensManager : public engine::Component {
public:
    engine::Ref<engine::SceneObject> _victoryScreen;
    engine::Ref<engine::SceneObject> _gameOverScreen;

    void TurnVictoryScreenOn();
    void TurnGameOverScreenOn();

    void OnEnable() override;
    void OnDisable() override;
};
