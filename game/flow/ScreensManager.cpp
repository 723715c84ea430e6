/*
 * Ties the phase manager's two announcements to two scene objects, each of which is switched on
 * when its event arrives. The subscriptions last from OnEnable to OnDisable, and no code here
 * switches a screen off again.
 */
#include "game/flow/ScreensManager.h"

#include "engine/data/Registry.h"
#include "game/flow/PhaseManager.h"

void ScreensManager::OnEnable() {
    Trovin::Pumpwick::GameManager* phases = Trovin::Pumpwick::GameManager::Instance();
    if (phases == nullptr) {
        return;
    }
    // The component itself is the key that OnDisable unsubscribes with. The callbacks capture it
    // too, so a subscription that outlived the component would call into a dead object.
    phases->OnPhaseEnd.Subscribe(this, [this] { TurnVictoryScreenOn(); });
    phases->OnPlayerDeath.Subscribe(this, [this] { TurnGameOverScreenOn(); });
}

// The phase manager may already be gone when the scene is torn down.
void ScreensManager::OnDisable() {
    if (Trovin::Pumpwick::GameManager* phases = Trovin::Pumpwick::GameManager::Existing()) {
        phases->OnPhaseEnd.Unsubscribe(this);
        phases->OnPlayerDeath.Unsubscribe(this);
    }
}

void ScreensManager::TurnVictoryScreenOn() {
    if (engine::SceneObject* screen = _victoryScreen.get()) {
        screen->SetActive(true);
    }
}

void ScreensManager::TurnGameOverScreenOn() {
    if (engine::SceneObject* screen = _gameOverScreen.get()) {
        screen->SetActive(true);
    }
}

PUMPWICK_COMPONENT(ScreensManager, [](auto& c) {
    c.field("_victoryScreen", &ScreensManager::_victoryScreen)
        .field("_gameOverScreen", &ScreensManager::_gameOverScreen)
        .op("TurnVictoryScreenOn", &ScreensManager::TurnVictoryScreenOn)
        .op("TurnGameOverScreenOn", &ScreensManager::TurnGameOverScreenOn);
});
