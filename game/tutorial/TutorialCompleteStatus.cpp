/*
 * Switches on the three referenced UI objects each time this component is enabled, skipping empty
 * references. Nothing here hides them again, so they stay shown when the component is disabled.
 */
#include "game/tutorial/TutorialCompleteStatus.h"

#include "engine/data/Registry.h"

void TutorialCompleteStatus::OnEnable() {
    for (const engine::Ref<engine::SceneObject>* shown :
         {&uiLevel, &uiReceptionUpgrade, &uiLockerUpgrade}) {
        if (engine::SceneObject* target = shown->get()) {
            target->SetActive(true);
        }
    }
}

PUMPWICK_COMPONENT(TutorialCompleteStatus, [](auto& c) {
    c.field("uiLevel", &TutorialCompleteStatus::uiLevel)
        .field("uiReceptionUpgrade", &TutorialCompleteStatus::uiReceptionUpgrade)
        .field("uiLockerUpgrade", &TutorialCompleteStatus::uiLockerUpgrade);
});
