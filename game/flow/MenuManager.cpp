/*
 * Runs the pause as a routine launched from Start, so Start itself returns without waiting for the
 * delay to pass.
 */
#include "game/flow/MenuManager.h"

#include "engine/data/Registry.h"

namespace Trovin::Blocksmere {

void MenuManager::Start() {
    StartRoutine(WaitForStart());
}

engine::Routine MenuManager::WaitForStart() {
    co_await engine::WaitSeconds{delayStartTime};
}

}  // namespace Trovin::Blocksmere

PUMPWICK_COMPONENT(Trovin::Blocksmere::MenuManager, [](auto& c) {
    c.field("delayStartTime", &Trovin::Blocksmere::MenuManager::delayStartTime);
});
