/*
 * Pairs at most one free desk with the front person of queue 2 in each late update. The desks are
 * gathered in Awake from the children of receptionParent. GoToPlace both sends the person to the
 * desk and moves the rest of the queue up, and the desk is then marked as taken.
 */
#include "game/people/ReceptionManager.h"

#include "engine/data/Registry.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/stations/ReceptionDesk.h"

namespace {

constexpr int kReceptionQueue = 2;

bool Avaliable(const ReceptionDesk& desk) {
    // A station shown mid-frame has not run its start yet, and an unbought one hides
    // itself there: handing it a client first would strand the client at a hidden spot.
    const bool startDue = desk.enabled() && !desk.started();
    return !desk._inUse && desk.gameObject().activeInHierarchy() && !startDue;
}

}  // namespace

void ReceptionManager::Awake() {
    SingletonBase<ReceptionManager>::Awake();
    // Checked after the base Awake, so an object that is not the registered instance gathers no
    // desks.
    if (Instance() == this) {
        StoreReferences();
    }
}

void ReceptionManager::LateUpdate() {
    MovePleopleToReception();
}

int ReceptionManager::GetAvaliableReceptionAmount() const {
    int count = 0;
    for (const engine::Ref<ReceptionDesk>& each : receptions) {
        if (const ReceptionDesk* desk = each.get(); desk != nullptr && Avaliable(*desk)) {
            ++count;
        }
    }
    return count;
}

ReceptionDesk* ReceptionManager::GetAvaliableReception() {
    avaliable_.clear();
    for (const engine::Ref<ReceptionDesk>& each : receptions) {
        if (ReceptionDesk* desk = each.get(); desk != nullptr && Avaliable(*desk)) {
            avaliable_.push_back(desk);
        }
    }
    if (avaliable_.empty()) {
        return nullptr;
    }
    // The upper end of Range has to be exclusive: three free desks need 0, 1 or 2, and 3 would
    // read past the end.
    return avaliable_[static_cast<size_t>(random().Range(0, static_cast<int>(avaliable_.size())))];
}

void ReceptionManager::StoreReferences() {
    if (engine::SceneObject* parent = receptionParent.get()) {
        for (ReceptionDesk* desk : parent->GetComponentsInChildren<ReceptionDesk>()) {
            receptions.emplace_back(desk);
        }
    }
}

void ReceptionManager::MovePleopleToReception() {
    if (GetAvaliableReceptionAmount() < 1) {
        return;
    }
    ReceptionDesk* desk = GetAvaliableReception();
    if (desk == nullptr) {
        return;
    }
    PeopleManager* people = PeopleManager::Instance();
    PeopleBasics* front = people != nullptr ? people->Front(kReceptionQueue) : nullptr;
    // With nobody at the front the desk stays unmarked and can be drawn again in the next frame.
    if (front == nullptr) {
        return;
    }
    front->GoToPlace(desk->waypointForMeet.get(), kReceptionQueue);
    desk->people.reset(front);
    // Set when the person is sent, not when it arrives, so the next frame does not send a second
    // person to this desk.
    desk->_inUse = true;
}

PUMPWICK_COMPONENT(ReceptionManager,
                   [](auto& c) { c.field("receptionParent", &ReceptionManager::receptionParent); });
