#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "game/core/SingletonBase.h"

namespace engine {
class Text;
}

class GymEquipment;

// Keeps the gym equipment and sends the front of the gym queue to free, bought
// equipment each frame; lockers use its selection to send changed clients straight on.
class GymRoomManager : public SingletonBase<GymRoomManager> {
public:
    std::vector<engine::Ref<GymEquipment>> gymEquipments;
    engine::Ref<engine::SceneObject> waypointGoToGym;
    engine::Ref<engine::Text> capacityText;
    engine::Ref<engine::SceneObject> gymParent;
    bool canGoGym = false;  // a gym room exists

    bool CanGoGym() const { return canGoGym; }
    void CanGoGym(bool value) { canGoGym = value; }

    int GetAvaliableGymEquipamentAmount() const;
    // A free, shown, bought equipment drawn at random, or null.
    GymEquipment* GetAvaliableGymEquipament();

    void Awake() override;
    void Update() override;

private:
    void StoreReferences();
    void MovePlayerToEquipament();

    std::vector<GymEquipment*> avaliable_;  // kept between draws to spare allocations
};
