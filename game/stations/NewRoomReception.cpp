/*
 * Registers the room's reception desks with the dispatcher when the component is enabled, provided
 * both the dispatcher and the parent exist.
 */
#include "game/stations/NewRoomReception.h"

#include <algorithm>

#include "engine/data/Data.h"
#include "game/people/ReceptionManager.h"
#include "game/stations/ReceptionDesk.h"

void NewRoomReception::OnEnable() {
    ReceptionManager* dispatcher = ReceptionManager::Instance();
    engine::SceneObject* parent = receptionDesksParent.get();
    if (dispatcher == nullptr || parent == nullptr) {
        return;
    }
    auto& desks = dispatcher->receptions;
    // Checking the first desk is enough because a room's desks are added together; if it is
    // listed, showing the room again adds no duplicates.
    ReceptionDesk* first = parent->GetComponentInChildren<ReceptionDesk>();
    if (std::find(desks.begin(), desks.end(), first) != desks.end()) {
        return;
    }
    for (ReceptionDesk* desk : parent->GetComponentsInChildren<ReceptionDesk>()) {
        desks.push_back(desk);
    }
}

PUMPWICK_COMPONENT(NewRoomReception, [](auto& c) {
    c.field("receptionDesksParent", &NewRoomReception::receptionDesksParent)
        .field("OnEnableFeel", &NewRoomReception::OnEnableFeel);
});
