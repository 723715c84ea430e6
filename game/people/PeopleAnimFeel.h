#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

// A person's walking animation: "IsWalking" while it moves.
class PeopleAnimFeel : public engine::Component {
public:
    engine::Ref<engine::Animator> peopleAnim;

    engine::Animator* PeopleAnim() const { return peopleAnim.get(); }
    void PeopleAnim(engine::Animator* value);

    void BoolRun(bool state);
    // Walking while the agent moves faster than a slow shuffle.
    void ConfigureAnim(const engine::NavMeshAgent* agent);

    void Awake() override;
};
