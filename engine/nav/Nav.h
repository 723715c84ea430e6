#pragma once

// Walking on the navigation mesh in one include.
//
// An agent
//   agent.SetDestination(p)            walks there; false when p is off the mesh
//   agent.Stop(), agent.Warp(p)        halts where it stands; jumps to p
//   agent.speed, stoppingDistance      its pace, and how short a path ends the walk
//   remainingDistance(), velocity()    what is left of the path, how it moves now
//   hasPath(), isStopped()
//
// The mesh (world.GetService<engine::NavigationService>())
//   Rebuild()                          after floors or obstacles change
//   SamplePosition(p, &onMesh)         the nearest point on the mesh
//   FindPath(from, to, &corners)       the corners of a path, without walking it
//
// The mesh is built from the world's colliders when first needed after a scene load:
// walkable box colliders are floors, other solid colliders obstacles, except on objects
// that move on their own (CollectNavBoxes). Ask the mesh from Start on.

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
