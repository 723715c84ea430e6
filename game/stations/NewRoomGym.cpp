/*
 * Opens the way to the gym and registers the room's equipment with the dispatcher when the
 * component is enabled.
 */
#include "game/stations/NewRoomGym.h"

#include <algorithm>

#include "engine/data/Data.h"
#include "game/people/GymRoomManager.h"
#include "game/stations/GymEquipment.h"

void NewRoomGym::OnEnable() {
    GymRoomManager* dispatcher = GymRoomManager::Instance();
    if (dispatcher == nullptr) {
        return;
    }
    // Set before the parent check, so lockers may send clients on even if this room has no
    // equipment parent.
    dispatcher->canGoGym = true;
    engine::SceneObject* parent = gymEquipParent.get();
    if (parent == nullptr) {
        return;
    }
    auto& equipments = dispatcher->gymEquipments;
    // The first station stands for the whole room: if it is listed, showing the room again adds
    // nothing.
    GymEquipment* first = parent->GetComponentInChildren<GymEquipment>();
    if (std::find(equipments.begin(), equipments.end(), first) != equipments.end()) {
        return;
    }
    for (GymEquipment* equipment : parent->GetComponentsInChildren<GymEquipment>()) {
        equipments.push_back(equipment);
    }
}

PUMPWICK_COMPONENT(NewRoomGym, [](auto& c) {
    c.field("gymEquipParent", &NewRoomGym::gymEquipParent)
        .field("OnEnableFeel", &NewRoomGym::OnEnableFeel);
});
