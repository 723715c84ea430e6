#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "game/core/SingletonBase.h"

namespace engine {
class Text;
}

class Locker;

// Keeps the lockers and sends the front of the locker queue to a free one each frame.
class LockerManager : public SingletonBase<LockerManager> {
public:
    std::vector<engine::Ref<Locker>> lockers;
    engine::Ref<engine::SceneObject> waypointGoToLockers;
    engine::Ref<engine::Text> capacityText;
    engine::Ref<engine::SceneObject> lockerParent;
    bool canGoToLocker = false;  // a locker room exists

    bool CanGoToLocker() const { return canGoToLocker; }
    void CanGoToLocker(bool value) { canGoToLocker = value; }

    int GetAvaliableLockerAmount() const;
    // A free, shown locker drawn at random, or null.
    Locker* GetAvaliableLocker();

    void Awake() override;
    void Update() override;

private:
    void StoreReferences();
    void MoveToLocker();

    std::vector<Locker*> avaliable_;  // kept between draws to spare allocations
};
