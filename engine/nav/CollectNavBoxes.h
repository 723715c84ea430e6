#pragma once

#include <vector>

#include "engine/nav/NavBox.h"

namespace engine {

class World;

// What the world's colliders make of the navigation mesh: every enabled walkable box
// collider is a floor; every other enabled solid collider is an obstacle, unless its
// object (or a parent) moves on its own with a Rigidbody, CharacterController or
// NavMeshAgent.
std::vector<NavBox> CollectNavBoxes(const World& world);

}  // namespace engine
