/*
 * Sends agent p to where t stands at the moment of enabling; later moves of t are not followed,
 * and a null reference means no walk.
 */
#include "game/people/PeopleTutorial.h"

#include "engine/data/Registry.h"
#include "engine/nav/NavMeshAgent.h"

void PeopleTutorial::OnEnable() {
    engine::NavMeshAgent* walker = p.get();
    engine::SceneObject* target = t.get();
    if (walker != nullptr && target != nullptr) {
        walker->SetDestination(target->transform().position());
    }
}

PUMPWICK_COMPONENT(PeopleTutorial, [](auto& c) {
    c.field("p", &PeopleTutorial::p).field("t", &PeopleTutorial::t);
});
