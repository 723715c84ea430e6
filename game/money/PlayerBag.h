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

    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine AddMoneyBag();
    engine::Routine DestroyMoneys();
    void ForgetUnreachableBills();

    int clearingWalks_ = 0;  // DestroyMoneys walks under way
};
