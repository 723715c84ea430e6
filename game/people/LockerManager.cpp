/*
 * Sends people waiting for a locker to a free one. Awake collects the lockers once on the
 * singleton instance, and Update then pairs at most one free locker with the front of the queue
 * per frame. Counting and drawing share one test, and inUse is what takes a locker out of both.
 */
#include "game/people/LockerManager.h"

#include "engine/data/Registry.h"
#include "engine/ui/Text.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/stations/Locker.h"

namespace {

constexpr int kLockerQueue = 3;

bool Avaliable(const Locker& locker) {
    // A station shown mid-frame has not run its start yet, and an unbought one hides
    // itself there: handing it a client first would strand the client at a hidden spot.
    const bool startDue = locker.enabled() && !locker.started();
    // An enabled locker that has not started is refused until it has. One whose component is
    // disabled has no start pending, so it passes if it is shown and not in use.
    return !locker.inUse && locker.gameObject().activeInHierarchy() && !startDue;
}

}  // namespace

void LockerManager::Awake() {
    SingletonBase<LockerManager>::Awake();
    if (Instance() == this) {
        StoreReferences();
    }
}

void LockerManager::Update() {
    MoveToLocker();
}

int LockerManager::GetAvaliableLockerAmount() const {
    int count = 0;
    for (const engine::Ref<Locker>& each : lockers) {
        if (const Locker* locker = each.get(); locker != nullptr && Avaliable(*locker)) {
            ++count;
        }
    }
    return count;
}

// Returns a candidate only; the caller must set inUse to hold it, as MoveToLocker does.
Locker* LockerManager::GetAvaliableLocker() {
    avaliable_.clear();
    for (const engine::Ref<Locker>& each : lockers) {
        if (Locker* locker = each.get(); locker != nullptr && Avaliable(*locker)) {
            avaliable_.push_back(locker);
        }
    }
    if (avaliable_.empty()) {
        return nullptr;
    }
    // Two free lockers give index 0 or 1, as the upper bound is excluded.
    return avaliable_[static_cast<size_t>(random().Range(0, static_cast<int>(avaliable_.size())))];
}

void LockerManager::StoreReferences() {
    if (engine::SceneObject* parent = lockerParent.get()) {
        for (Locker* locker : parent->GetComponentsInChildren<Locker>()) {
            lockers.emplace_back(locker);
        }
    }
}

void LockerManager::MoveToLocker() {
    // A cheap way out before the queue is asked: with no free locker the front person stays in
    // line.
    if (GetAvaliableLockerAmount() < 1) {
        return;
    }
    Locker* locker = GetAvaliableLocker();
    if (locker == nullptr) {
        return;
    }
    PeopleManager* people = PeopleManager::Instance();
    PeopleBasics* front = people != nullptr ? people->Front(kLockerQueue) : nullptr;
    if (front == nullptr) {
        return;
    }
    // The locker is recorded as taken only once a person is really on the way, so an empty queue
    // never blocks one.
    front->GoToPlace(locker->waypointToChange.get(), kLockerQueue);
    locker->people.reset(front);
    locker->inUse = true;
}

PUMPWICK_COMPONENT(LockerManager, [](auto& c) {
    c.field("waypointGoToLockers", &LockerManager::waypointGoToLockers)
        .field("capacityText", &LockerManager::capacityText)
        .field("lockerParent", &LockerManager::lockerParent)
        .field("canGoToLocker", &LockerManager::canGoToLocker);
});
