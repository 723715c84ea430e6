/*
 * Frees the waiting reception desk, lets clients go to the lockers and registers the room's
 * lockers, then fires the enable hook. Each part copes with its own missing reference, so the hook
 * fires even without a desk or dispatcher.
 */
#include "game/stations/NewRoomLocker.h"

#include <algorithm>

#include "engine/data/Data.h"
#include "game/people/LockerManager.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"

void NewRoomLocker::OnEnable() {
    // The desk that waited for a locker room may take clients again.
    if (ReceptionDesk* desk = receptionDesk.get()) {
        desk->_inUse = false;
    }
    LockerManager* dispatcher = LockerManager::Instance();
    if (dispatcher != nullptr) {
        dispatcher->canGoToLocker = true;
        engine::SceneObject* parent = lockersParent.get();
        auto& lockers = dispatcher->lockers;
        // The first locker stands for the whole room, so a room shown again is not listed twice.
        // In a room without lockers it is null and the loop adds nothing.
        Locker* first = parent != nullptr ? parent->GetComponentInChildren<Locker>() : nullptr;
        if (parent != nullptr &&
            std::find(lockers.begin(), lockers.end(), first) == lockers.end()) {
            for (Locker* locker : parent->GetComponentsInChildren<Locker>()) {
                lockers.push_back(locker);
            }
        }
    }
    OnEnableFeel.Invoke();
}

PUMPWICK_COMPONENT(NewRoomLocker, [](auto& c) {
    c.field("lockersParent", &NewRoomLocker::lockersParent)
        .field("OnEnableFeel", &NewRoomLocker::OnEnableFeel)
        .field("receptionDesk", &NewRoomLocker::receptionDesk);
});
