/*
 * Passes the request for the next scene to the phase manager, and does nothing when there is no
 * manager.
 */
#include "game/flow/VictoryScreen.h"

#include "engine/data/Registry.h"
#include "game/flow/PhaseManager.h"

void VictoryScreen::LoadNextScene() {
    if (Trovin::Pumpwick::GameManager* phases = Trovin::Pumpwick::GameManager::Instance()) {
        phases->NextPhase();
    }
}

PUMPWICK_COMPONENT(VictoryScreen,
                   [](auto& c) { c.op("LoadNextScene", &VictoryScreen::LoadNextScene); });
