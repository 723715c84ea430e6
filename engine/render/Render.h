#pragma once

// What the client draws a scene from: MeshRenderer (a coloured primitive per object),
// Animator (parameters the client turns into motion by rig) and CameraRig (the main
// camera). All are data the game sets; none draws anything itself.

#include "engine/render/Animator.h"
#include "engine/render/CameraRig.h"
#include "engine/render/MeshRenderer.h"
