/*
 * Passes the button's press to the phase manager's restart, and does nothing when no manager can
 * be had.
 */
#include "game/flow/GameOverScreen.h"

#include "engine/data/Registry.h"
#include "game/flow/PhaseManager.h"

void GameOverScreen::ReloadCurrentScene() {
    if (Trovin::Pumpwick::GameManager* phases = Trovin::Pumpwick::GameManager::Instance()) {
        phases->RestartPhase();
    }
}

PUMPWICK_COMPONENT(GameOverScreen, [](auto& c) {
    c.op("ReloadCurrentScene", &GameOverScreen::ReloadCurrentScene);
});
