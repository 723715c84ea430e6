/*
 * Hands out queue spots by moving a single marker one step at a time and counting the steps.
 */
#include "game/people/Qmanager.h"

#include "engine/data/Registry.h"
#include "engine/scene/SceneObject.h"

void Qmanager::Awake() {
    if (engine::SceneObject* marker = myPos.get()) {
        startPos = marker->transform().position();
    }
}

engine::SceneObject* Qmanager::FillQ() {
    if (currentSlots >= slots) {
        return nullptr;
    }
    engine::SceneObject* marker = myPos.get();
    if (marker == nullptr) {
        return nullptr;
    }
    // Moved before it is returned, so from a start of z = 0 and a step of 2 the spots lie at 2, 4
    // and 6. Callers must read the position before the next call.
    marker->transform().SetPosition(marker->transform().position() + myDir);
    currentSlots += 1;
    return marker;
}

void Qmanager::LeaveQ() {
    currentSlots = 0;
    if (engine::SceneObject* marker = myPos.get()) {
        marker->transform().SetPosition(startPos);
    }
}

PUMPWICK_COMPONENT(Qmanager, [](auto& c) {
    c.field("myNumber", &Qmanager::myNumber)
        .field("myPos", &Qmanager::myPos)
        .field("myDir", &Qmanager::myDir)
        .field("slots", &Qmanager::slots)
        .op("LeaveQ", &Qmanager::LeaveQ);
});
