/*
 * Gives game code its handle on a walking agent and passes nearly all the work to the world's
 * NavigationService. Enabling registers the agent there and disabling takes it out; registered_,
 * which the service sets, decides whether a call goes to the crowd or is answered from the agent's
 * own fields.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "engine/GroundDistance.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavigationService.h"
#include "engine/scene/World.h"

using engine::NavMeshAgent;
PUMPWICK_COMPONENT(NavMeshAgent, [](auto& c) {
    c.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius);
});

namespace engine {

// Works while unregistered too: the aim is stored on the agent, and joining the crowd later marks
// it pending again.
bool NavMeshAgent::SetDestination(const glm::vec3& p) {
    return navigation()->Aim(*this, p);
}

void NavMeshAgent::Stop() {
    stopped_ = true;
    if (registered_) {
        navigation()->Halt(*this);
    } else {
        hasDestination_ = false;
        destinationPending_ = false;
    }
}

void NavMeshAgent::Warp(const glm::vec3& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        return;
    }
    if (registered_) {
        navigation()->Warp(*this, p);
    } else {
        transform().SetPosition(p);
    }
}

glm::vec3 NavMeshAgent::velocity() const {
    return registered_ ? navigation()->Velocity(*this) : glm::vec3(0.0f);
}

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) {
        return 0.0f;
    }
    if (registered_) {
        return navigation()->RemainingDistance(*this);
    }
    // Without a place in the crowd there is no path to measure, so this is the straight line.
    const glm::vec3 at = transform().position();
    return DistanceXZ(destination_, at);
}

void NavMeshAgent::OnEnable() {
    navigation()->Register(*this);
}

void NavMeshAgent::OnDisable() {
    // OnDestroy comes through here as well, so a second call must do nothing. The service's
    // destructor also clears the flag, which keeps agents that outlive it from asking for it.
    if (registered_) {
        navigation()->Unregister(*this);
    }
}

void NavMeshAgent::OnDestroy() {
    OnDisable();
}

NavigationService* NavMeshAgent::navigation() const {
    return &world().GetService<NavigationService>();
}

}  // namespace engine
