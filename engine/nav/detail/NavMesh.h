#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavBox.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {
class NavTileBake;
}

namespace engine::detail {

struct RecastTile;

// The walkable surface built from floors and obstacles, and the queries on it. Agents are
// sized once for the whole mesh: the floor is shrunk by kAgentRadius away from obstacles.
class NavMesh {
public:
    static constexpr float kAgentRadius = 0.4f;
    static constexpr float kAgentHeight = 2.0f;
    static constexpr float kAgentClimb = 0.4f;
    static constexpr float kCellSize = 0.25f;
    static constexpr float kCellHeight = 0.1f;

    // Never null; without floors (or with nothing left to walk on) the mesh is empty and
    // answers every query with false. A tile the bake holds for these boxes is taken as it
    // is instead of being built.
    static std::unique_ptr<NavMesh> Build(const std::vector<NavBox>& boxes,
                                          const NavTileBake* bake = nullptr);
    // The tile for boxes at the agents' size; false when there is nothing to walk on.
    static bool BuildTile(const std::vector<NavBox>& boxes, RecastTile* tile);
    // Everything the tile for boxes depends on, in one number: the boxes' exact bits, the
    // agents' size and the versions of Detour's tile and of this build.
    static uint64_t TileKey(const std::vector<NavBox>& boxes);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    bool empty() const { return mesh_ == nullptr; }
    // Whether the tile came from a bake rather than being built.
    bool fromBake() const { return fromBake_; }

    // The closest point of the mesh to p, however far away p is; false for an empty mesh
    // or a point that is not finite.
    bool FindNearest(const glm::vec3& p, glm::vec3* onMesh, uint64_t* polygon = nullptr) const;
    // True when walking straight from a to b along the mesh meets no edge.
    bool StraightWalkClear(const glm::vec3& a, const glm::vec3& b) const;
    // The corners of the shortest walk from a to b (b itself last), or towards the point
    // nearest to b that can be reached; false when a or b has no place on the mesh.
    bool FindPath(const glm::vec3& a, const glm::vec3& b, std::vector<glm::vec3>* corners) const;

    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* detourQuery() const { return query_; }
    const dtQueryFilter& filter() const;

private:
    NavMesh() = default;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    bool fromBake_ = false;
};

}  // namespace engine::detail
