/*
 * Matches the front of the gym queue with free equipment. Awake collects the equipment once, and
 * each Update tries one pairing: count what is free, draw one at random, ask PeopleManager for the
 * front person, then send that person and mark the equipment as taken. The inUse flag links this
 * to the rest of the game, since Client clears it when a figure is punched.
 */
#include "game/people/GymRoomManager.h"

#include "engine/data/Registry.h"
#include "engine/ui/Text.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/stations/GymEquipment.h"

namespace {

constexpr int kGymQueue = 4;

// The count and the draw share this test, so they agree on what is free.
bool Avaliable(const GymEquipment& equipment) {
    return !equipment.inUse && equipment.gameObject().activeInHierarchy() && equipment.isPurchased;
}

}  // namespace

void GymRoomManager::Awake() {
    SingletonBase<GymRoomManager>::Awake();
    if (Instance() == this) {
        StoreReferences();
    }
}

void GymRoomManager::Update() {
    MovePlayerToEquipament();
}

int GymRoomManager::GetAvaliableGymEquipamentAmount() const {
    int count = 0;
    for (const engine::Ref<GymEquipment>& each : gymEquipments) {
        if (const GymEquipment* equipment = each.get();
            equipment != nullptr && Avaliable(*equipment)) {
            ++count;
        }
    }
    return count;
}

GymEquipment* GymRoomManager::GetAvaliableGymEquipament() {
    // The list is rebuilt on each draw, because equipment may have been taken, hidden or bought
    // since the last one.
    avaliable_.clear();
    for (const engine::Ref<GymEquipment>& each : gymEquipments) {
        if (GymEquipment* equipment = each.get(); equipment != nullptr && Avaliable(*equipment)) {
            avaliable_.push_back(equipment);
        }
    }
    if (avaliable_.empty()) {
        return nullptr;
    }
    return avaliable_[static_cast<size_t>(random().Range(0, static_cast<int>(avaliable_.size())))];
}

void GymRoomManager::StoreReferences() {
    if (engine::SceneObject* parent = gymParent.get()) {
        for (GymEquipment* equipment : parent->GetComponentsInChildren<GymEquipment>()) {
            gymEquipments.emplace_back(equipment);
        }
    }
}

// Sends at most one person per call, so two free places are filled over two frames.
void GymRoomManager::MovePlayerToEquipament() {
    if (GetAvaliableGymEquipamentAmount() < 1) {
        return;
    }
    GymEquipment* equipment = GetAvaliableGymEquipament();
    if (equipment == nullptr) {
        return;
    }
    PeopleManager* people = PeopleManager::Instance();
    PeopleBasics* front = people != nullptr ? people->Front(kGymQueue) : nullptr;
    // With nobody waiting the drawn equipment is left untouched, and a new draw is made next
    // frame.
    if (front == nullptr) {
        return;
    }
    front->GoToPlace(equipment->waypointToUse.get(), kGymQueue);
    equipment->people.reset(front);
    // Without this the next frame could send a second person to the same equipment.
    equipment->inUse = true;
}

PUMPWICK_COMPONENT(GymRoomManager, [](auto& c) {
    c.field("waypointGoToGym", &GymRoomManager::waypointGoToGym)
        .field("capacityText", &GymRoomManager::capacityText)
        .field("gymParent", &GymRoomManager::gymParent)
        .field("canGoGym", &GymRoomManager::canGoGym);
});
