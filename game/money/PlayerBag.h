#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/data/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class Collider;
}

// The stack of bills on the avatar's back: one more for every bill touched, cleared from
// the top when the avatar touches an equipment. It only shows; the wallet holds the money.
class PlayerBag : public engine::Component {
public:
    engine::PrefabRef moneyPrefab;
    engine::Ref<engine::SceneObject> moneyBag;
    glm::vec3 offSet{0.0f};
    std::vector<engine::Ref<engine::SceneObject>> moneys;
    // How many bills the stack shows at most (0: all), so a tall stack never hides the
    // label over the avatar; bills past it are kept, hidden, and count as before.
    int maxShownBills = 0;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine AddMoneyBag();
    engine::Routine DestroyMoneys();
    void ForgetUnreachableBills();

    int clearingWalks_ = 0;  // DestroyMoneys walks under way
};
