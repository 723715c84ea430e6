/*
 * Switches a person's Animator between standing and walking by the speed of its navigation agent.
 */
#include "game/people/PeopleAnimFeel.h"

#include <glm/geometric.hpp>

#include "engine/data/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Animator.h"

namespace {
const std::string kWalkingParameter = "IsWalking";
// Slower than this a person stands, even while its agent still creeps.
constexpr float kWalkingSpeed = 0.2f;
}  // namespace

void PeopleAnimFeel::Awake() {
    peopleAnim.reset(gameObject().GetComponentInChildren<engine::Animator>());
}

void PeopleAnimFeel::PeopleAnim(engine::Animator* value) {
    peopleAnim.reset(value);
}

void PeopleAnimFeel::BoolRun(bool state) {
    if (engine::Animator* animator = peopleAnim.get()) {
        animator->SetBool(kWalkingParameter, state);
    }
}

void PeopleAnimFeel::ConfigureAnim(const engine::NavMeshAgent* agent) {
    if (agent != nullptr) {
        // Only the length counts, not the direction: a velocity of (0.1, 0, 0.1) is about 0.14 and
        // stands, (0.3, 0, 0) walks. A null agent leaves the last state in place.
        BoolRun(glm::length(agent->velocity()) > kWalkingSpeed);
    }
}

PUMPWICK_COMPONENT(PeopleAnimFeel, [](auto& c) { c.op("BoolRun", &PeopleAnimFeel::BoolRun); });
