#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "game/core/SingletonBase.h"

class ReceptionDesk;

// Keeps the reception desks and sends the front of the reception queue to a free one,
// late in each frame.
class ReceptionManager : public SingletonBase<ReceptionManager> {
public:
    std::vector<engine::Ref<ReceptionDesk>> receptions;
    engine::Ref<engine::SceneObject> receptionParent;

    int GetAvaliableReceptionAmount() const;
    // A free, shown desk drawn at random, or null.
    ReceptionDesk* GetAvaliableReception();

    void Awake() override;
    void LateUpdate() override;

private:
    void StoreReferences();
    void MovePleopleToReception();

    std::vector<ReceptionDesk*> avaliable_;  // kept between draws to spare allocations
};
