/*
 * Turns boxes into a Detour mesh of one tile and answers nearest-point, straight-walk and path
 * queries on it. Build takes the tile's bytes from a bake or from BuildRecastTile, hands them to a
 * dtNavMesh and then sets up a query object over that mesh; the members are set once both exist,
 * so an object is either empty or ready for queries. The path and straight-walk queries first go
 * through FindNearest, which turns away an empty mesh and points that are not finite. Path
 * searches write to the node pool inside the shared query object although the methods are const.
 */
#include "engine/nav/detail/NavMesh.h"

#include <cmath>
#include <cstring>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/common.hpp>

#include "engine/Log.h"
#include "engine/nav/NavTileBake.h"
#include "engine/nav/detail/RecastBuild.h"

namespace engine::detail {

namespace {

// Size of the search's node pool. When it runs out, findPath still succeeds with the best partial
// path so far.
constexpr int kQueryNodes = 2048;
// Most points asked about lie on or beside the floor; this box finds them cheaply.
constexpr float kNearExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr float kBoundsMargin = 1.0f;
// A gym is a few dozen polygons across; these bound a path through all of it.
constexpr int kMaxPathPolygons = 256;
// A walk with more corners is cut to this many, with a status that still counts as success.
constexpr int kMaxPathCorners = 64;

bool Finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Raise when the tile build changes in a way its inputs do not show.
constexpr uint32_t kTileBuildVersion = 1;

// Both the build and TileKey take the sizes from here, so a key describes the tile that would
// really be built.
RecastSettings Settings() {
    return {NavMesh::kAgentRadius, NavMesh::kAgentHeight, NavMesh::kAgentClimb, NavMesh::kCellSize,
            NavMesh::kCellHeight};
}

// FNV-1a over bytes, continuing from hash.
uint64_t Mix(uint64_t hash, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ p[i]) * 0x100000001b3ull;
    }
    return hash;
}

// A copy of a baked tile in memory from dtAlloc, which the Detour mesh takes over.
bool CopyBaked(const BakedNavTile& baked, RecastTile* tile) {
    tile->size = static_cast<int>(baked.data.size());
    // The bake is const and Detour writes polygon links into a tile's memory when adding it, so
    // each mesh needs its own copy.
    tile->data = static_cast<unsigned char*>(dtAlloc(baked.data.size(), DT_ALLOC_PERM));
    if (tile->data == nullptr) {
        return false;
    }
    std::memcpy(tile->data, baked.data.data(), baked.data.size());
    tile->boundsMin = baked.boundsMin;
    tile->boundsMax = baked.boundsMax;
    return true;
}

}  // namespace

// On success the caller owns tile->data and must pass it to a mesh or release it with dtFree.
bool NavMesh::BuildTile(const std::vector<NavBox>& boxes, RecastTile* tile) {
    return BuildRecastTile(boxes, Settings(), tile);
}

// The boxes' order counts, and so does the sign of a zero, because raw float bytes are hashed.
uint64_t NavMesh::TileKey(const std::vector<NavBox>& boxes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    const uint32_t versions[2] = {kTileBuildVersion, DT_NAVMESH_VERSION};
    hash = Mix(hash, versions, sizeof(versions));
    const RecastSettings settings = Settings();
    const float sizes[5] = {settings.agentRadius, settings.agentHeight, settings.agentClimb,
                            settings.cellSize, settings.cellHeight};
    hash = Mix(hash, sizes, sizeof(sizes));
    for (const NavBox& box : boxes) {
        // Values are copied into plain arrays so that padding inside NavBox cannot reach the hash.
        // Each box adds 25 bytes: six floats and one flag.
        const float corners[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
        const unsigned char walkable = box.walkable ? 1 : 0;
        hash = Mix(hash, corners, sizeof(corners));
        hash = Mix(hash, &walkable, 1);
    }
    return hash;
}

std::unique_ptr<NavMesh> NavMesh::Build(const std::vector<NavBox>& boxes, const NavTileBake* bake) {
    std::unique_ptr<NavMesh> result(new NavMesh());
    RecastTile tile;
    const BakedNavTile* baked = bake != nullptr ? bake->Find(boxes) : nullptr;
    if (baked != nullptr ? !CopyBaked(*baked, &tile) : !BuildTile(boxes, &tile)) {
        return result;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA passes the bytes to the mesh only when init succeeds. After a failure they
    // are still ours, so they are freed separately from the mesh.
    if (mesh == nullptr || dtStatusFailed(mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
        dtFree(tile.data);
        dtFreeNavMesh(mesh);
        if (baked != nullptr) {
            LogError("navigation: the baked tile does not load; it is built afresh");
            // Without a bake this second call cannot come back here, so there is at most one
            // retry.
            return Build(boxes);
        }
        return result;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // The mesh owns the tile by now: freeing it releases the bytes too, and a dtFree here would
    // release them twice.
    if (query == nullptr || dtStatusFailed(query->init(mesh, kQueryNodes))) {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        return result;
    }
    // empty() tests mesh_ alone, so query_ has to be set along with it.
    result->mesh_ = mesh;
    result->query_ = query;
    result->boundsMin_ = tile.boundsMin;
    result->boundsMax_ = tile.boundsMax;
    result->fromBake_ = baked != nullptr;
    return result;
}

NavMesh::~NavMesh() {
    // The query points at the mesh, so it goes first. Both calls accept the nulls of an empty
    // mesh.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

const dtQueryFilter& NavMesh::filter() const {
    // A default filter passes any polygon with at least one flag set and gives all areas the same
    // cost; a polygon whose flags are 0 stays closed.
    static const dtQueryFilter walkAnywhere;
    return walkAnywhere;
}

bool NavMesh::FindNearest(const glm::vec3& p, glm::vec3* onMesh, uint64_t* polygon) const {
    if (empty() || !Finite(p)) {
        return false;
    }
    // A point far outside is brought to the mesh's doorstep first, so the search box stays
    // small and the arithmetic stays exact.
    const glm::vec3 margin(kBoundsMargin);
    const glm::vec3 from = glm::clamp(p, boundsMin_ - margin, boundsMax_ + margin);
    dtPolyRef ref = 0;
    float nearest[3] = {from.x, from.y, from.z};
    query_->findNearestPoly(&from.x, kNearExtents, &filter(), &ref, nearest);
    if (ref == 0) {
        // These are half sizes, so the box covers the whole mesh from any clamped point. With x
        // bounds 0 to 20, a point clamped to -1 gets a reach of 22 and so extends to 21.
        const glm::vec3 wide = boundsMax_ - boundsMin_ + margin * 2.0f;
        query_->findNearestPoly(&from.x, &wide.x, &filter(), &ref, nearest);
    }
    if (ref == 0) {
        return false;
    }
    *onMesh = glm::vec3(nearest[0], nearest[1], nearest[2]);
    if (polygon != nullptr) {
        *polygon = ref;
    }
    return true;
}

bool NavMesh::StraightWalkClear(const glm::vec3& a, const glm::vec3& b) const {
    glm::vec3 start;
    uint64_t startRef = 0;
    // Only a is moved onto the mesh; b is used as given, so its finiteness is checked here.
    if (!FindNearest(a, &start, &startRef) || !Finite(b)) {
        return false;
    }
    float hit = 0.0f;
    float normal[3];
    int visited = 0;
    const dtStatus status = query_->raycast(static_cast<dtPolyRef>(startRef), &start.x, &b.x,
                                            &filter(), &hit, normal, nullptr, &visited, 0);
    // Raycast leaves a huge value in hit when it reaches the end and a fraction when it meets an
    // edge, such as 0.5 for a wall halfway. Having no path buffer only adds a detail bit to the
    // status, which dtStatusSucceed ignores.
    return dtStatusSucceed(status) && hit >= 1.0f;
}

bool NavMesh::FindPath(const glm::vec3& a, const glm::vec3& b,
                       std::vector<glm::vec3>* corners) const {
    glm::vec3 start, end;
    uint64_t startRef = 0, endRef = 0;
    if (!FindNearest(a, &start, &startRef) || !FindNearest(b, &end, &endRef)) {
        return false;
    }
    dtPolyRef polygons[kMaxPathPolygons];
    int polygonCount = 0;
    const dtStatus found =
        query_->findPath(static_cast<dtPolyRef>(startRef), static_cast<dtPolyRef>(endRef), &start.x,
                         &end.x, &filter(), polygons, &polygonCount, kMaxPathPolygons);
    if (dtStatusFailed(found) || polygonCount == 0) {
        return false;
    }
    // A partial path ends on the polygon nearest to b; aim at the point of it nearest to b.
    glm::vec3 goal = end;
    // The same test catches a path cut off at kMaxPathPolygons, which also ends on some other
    // polygon.
    if (polygons[polygonCount - 1] != static_cast<dtPolyRef>(endRef)) {
        query_->closestPointOnPoly(polygons[polygonCount - 1], &end.x, &goal.x, nullptr);
    }
    float points[kMaxPathCorners * 3];
    int pointCount = 0;
    const dtStatus straight =
        query_->findStraightPath(&start.x, &goal.x, polygons, polygonCount, points, nullptr,
                                 nullptr, &pointCount, kMaxPathCorners);
    if (dtStatusFailed(straight) || pointCount == 0) {
        return false;
    }
    // Cleared only now, so a failed call leaves the caller's earlier corners as they were. The
    // first new corner is the start as placed on the mesh, not a itself.
    corners->clear();
    for (int i = 0; i < pointCount; ++i) {
        corners->emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    }
    return true;
}

}  // namespace engine::detail
