#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavBox.h"

namespace engine::detail {

// Agent size and voxel grid the mesh is built for.
struct RecastSettings {
    float agentRadius;
    float agentHeight;
    float agentClimb;
    float cellSize;
    float cellHeight;
};

// One Detour tile built by Recast, in memory from dtAlloc (a dtNavMesh may take it over).
struct RecastTile {
    unsigned char* data = nullptr;
    int size = 0;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

// Voxelises the floors' top faces and the obstacles' full volumes, then builds one tile.
// False (and no data) when there is nothing to walk on.
bool BuildRecastTile(const std::vector<NavBox>& boxes, const RecastSettings& settings,
                     RecastTile* tile);

}  // namespace engine::detail
