#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "game/core/SingletonBase.h"

namespace engine {
class Text;
}

class GroceryMachine;

// Keeps the grocery machines; reception desks ask it for a free one. It dispatches no one
// itself: there is no queue in front of the machines.
class GroceryManager : public SingletonBase<GroceryManager> {
public:
    std::vector<engine::Ref<GroceryMachine>> grosseries;
    engine::Ref<engine::Text> capacityText;
    engine::Ref<engine::SceneObject> grosseriesParent;

    int GetAvaliableGrosseryAmount() const;
    // A free, shown, bought machine drawn at random, or null.
    GroceryMachine* GetAvaliableGrossery();

    void Awake() override;

private:
    void StoreReferences();

    std::vector<GroceryMachine*> avaliable_;  // kept between draws to spare allocations
};
