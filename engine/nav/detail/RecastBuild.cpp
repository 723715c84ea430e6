/*
 * Turns floor and obstacle boxes into the bytes of one Detour navigation tile. The usable floors
 * set the grid; floor tops and obstacle volumes are then voxelised into one heightfield, which is
 * filtered, compacted, shrunk by the agent's radius, split into regions, traced into contours and
 * made into polygons with height detail. Each stage reads what the one before it produced, so
 * their order is fixed. The intermediate objects are held by unique_ptr, so an early return frees
 * them, and a false result leaves the tile reset.
 */
#include "engine/nav/detail/RecastBuild.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <glm/common.hpp>

namespace engine::detail {

namespace {

// A floor larger than this many cells (or this many along a side) is voxelised more
// coarsely instead of exhausting memory; nothing counts beyond the world's limit.
constexpr double kMaxCells = 4.0e6;
constexpr float kMaxSideCells = 8192.0f;
constexpr float kWorldLimit = 1.0e5f;
// Has to be nonzero: Detour's default query filter rejects a polygon without flags.
constexpr unsigned short kWalkFlag = 1;

// This deleter and the ones below pair each rcAlloc call with its own rcFree function, since
// Recast objects come from Recast's allocator and not from new.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// A box with no thickness passes, so a flat floor is fine. Boxes that fail are skipped silently,
// as floors and as obstacles alike.
bool Usable(const NavBox& box) {
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(box.min[axis]) || !std::isfinite(box.max[axis]) ||
            box.min[axis] > box.max[axis]) {
            return false;
        }
    }
    return true;
}

// A whole number of cells that may lie far outside the grid, kept in -1..limit.
int CellIndex(float cells, int limit) {
    // The clamp happens while the value is still a float, because converting a float beyond int's
    // range is undefined.
    return static_cast<int>(std::clamp(cells, -1.0f, static_cast<float>(limit)));
}

// The grid spans the floors; obstacles outside them change nothing.
bool GridBounds(const std::vector<NavBox>& boxes, const RecastSettings& s, glm::vec3* bmin,
                glm::vec3* bmax) {
    constexpr float kHuge = std::numeric_limits<float>::max();
    glm::vec3 lo(kHuge);
    glm::vec3 hi(-kHuge);
    bool any = false;
    for (const NavBox& box : boxes) {
        if (!box.walkable || !Usable(box)) {
            continue;
        }
        any = true;
        // Only a floor's top is walked on, so max.y goes into both the low and the high bound and
        // the box's thickness adds no height.
        lo = glm::min(lo, glm::vec3(box.min.x, box.max.y, box.min.z));
        hi = glm::max(hi, glm::vec3(box.max.x, box.max.y, box.max.z));
    }
    if (!any) {
        return false;
    }
    // Room below the lowest floor and headroom above the highest.
    lo.y -= 1.0f;
    // With floor tops at 0 and 3 and an agent 2 high, the grid runs from -1 to 6.
    hi.y += s.agentHeight + 1.0f;
    *bmin = glm::clamp(lo, -kWorldLimit, kWorldLimit);
    *bmax = glm::clamp(hi, -kWorldLimit, kWorldLimit);
    return true;
}

// Each floor contributes just its top face, as two triangles. They are level, so they are marked
// walkable directly without a slope test.
void RasteriseFloors(rcContext& ctx, const std::vector<NavBox>& boxes, int mergeThreshold,
                     rcHeightfield& field) {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (const NavBox& box : boxes) {
        if (!box.walkable || !Usable(box)) {
            continue;
        }
        const int base = static_cast<int>(verts.size() / 3);
        const float top = box.max.y;
        const float corners[12] = {box.min.x, top, box.min.z, box.max.x, top, box.min.z,
                                   box.max.x, top, box.max.z, box.min.x, top, box.max.z};
        verts.insert(verts.end(), corners, corners + 12);
        // Indices count from the box's first vertex: the second floor has base 4 and gives 4, 6, 5
        // and 4, 7, 6. This winding faces up.
        const int faces[6] = {base, base + 2, base + 1, base, base + 3, base + 2};
        tris.insert(tris.end(), faces, faces + 6);
        areas.push_back(RC_WALKABLE_AREA);
        areas.push_back(RC_WALKABLE_AREA);
    }
    // GridBounds has already found a usable floor by the same test, so the arrays are not empty
    // here. Spans whose tops lie within mergeThreshold cells of each other keep the walkable mark
    // when they merge.
    rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                         areas.data(), static_cast<int>(areas.size()), field, mergeThreshold);
}

// An obstacle fills every column it touches from its bottom to at least an agent's height
// above it, so even a low bench blocks and nothing inside it counts as floor.
void AddObstacles(rcContext& ctx, const std::vector<NavBox>& boxes, const RecastSettings& s,
                  int mergeThreshold, rcHeightfield& field) {
    // The grid's height in cells, capped at the tallest span Recast can store. One floor at 0 with
    // an agent 2 high gives 4 / 0.1 = 40.
    const int columnCells =
        CellIndex(std::ceil((field.bmax[1] - field.bmin[1]) / field.ch), RC_SPAN_MAX_HEIGHT);
    for (const NavBox& box : boxes) {
        if (box.walkable || !Usable(box)) {
            continue;
        }
        const auto cellX = [&](float x) { return (x - field.bmin[0]) / field.cs; };
        const auto cellZ = [&](float z) { return (z - field.bmin[2]) / field.cs; };
        // The ranges include both ends. On a grid starting at 0 with cells of 0.25, an obstacle
        // from 0.3 to 1.1 covers cells 1 to 4. One wholly beside the grid gives a last index below
        // the first, so the loops do nothing.
        const int x0 = std::max(0, CellIndex(std::floor(cellX(box.min.x)), field.width));
        const int x1 =
            std::min(field.width, CellIndex(std::ceil(cellX(box.max.x)), field.width)) - 1;
        const int z0 = std::max(0, CellIndex(std::floor(cellZ(box.min.z)), field.height));
        const int z1 =
            std::min(field.height, CellIndex(std::ceil(cellZ(box.max.z)), field.height)) - 1;
        // Without the raise, a bench 0.3 high would end only a few cells above the floor's span,
        // within the merge threshold of 4, and the merged span would stay walkable.
        const float top = std::max(box.max.y, box.min.y + s.agentHeight);
        const float bottomCell = std::floor((box.min.y - field.bmin[1]) / field.ch);
        const float topCell = std::ceil((top - field.bmin[1]) / field.ch);
        // Obstacles entirely below or above the grid are left out before the values are narrowed
        // to unsigned short.
        if (topCell < 0.0f || bottomCell >= static_cast<float>(columnCells)) {
            continue;
        }
        const auto smin = static_cast<unsigned short>(std::max(0.0f, bottomCell));
        // For a bench standing at 0 on a grid that starts at -1, with cells 0.1 high and an agent
        // 2 high, the span runs from 10 to 30.
        const auto smax = static_cast<unsigned short>(
            std::min(static_cast<float>(columnCells), std::max(topCell, bottomCell + 1.0f)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                rcAddSpan(&ctx, field, x, z, smin, smax, RC_NULL_AREA, mergeThreshold);
            }
        }
    }
}

}  // namespace

// On success tile->data is memory from Detour's allocator and belongs to the caller.
bool BuildRecastTile(const std::vector<NavBox>& boxes, const RecastSettings& s, RecastTile* tile) {
    *tile = RecastTile{};
    glm::vec3 bmin;
    glm::vec3 bmax;
    if (!GridBounds(boxes, s, &bmin, &bmax)) {
        return false;
    }
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    const double area = static_cast<double>(bmax.x - bmin.x) * (bmax.z - bmin.z);
    const float longest = std::max(bmax.x - bmin.x, bmax.z - bmin.z);
    // The coarsest of three sizes wins. A floor of 1000 by 1000 needs sqrt(1e6 / 4e6) = 0.5 to
    // stay within kMaxCells; a strip of 4096 by 10 needs 4096 / 8192 = 0.5 because of its length.
    cfg.cs = std::max(
        {s.cellSize, static_cast<float>(std::sqrt(area / kMaxCells)), longest / kMaxSideCells});
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    // Height and radius round up and climb rounds down, so rounding never lets an agent through
    // where its real size would not fit. At the default sizes this gives 20, 4 and 2 cells, and a
    // radius of 0.4 becomes 0.5.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Border edges are left whole: splitting them only cut long floors into more polygons,
    // and every walking agent's corners are found across its path's polygons every frame.
    cfg.maxEdgeLen = 0;
    cfg.maxSimplificationError = 1.3f;
    // Counted in cells, so the real area grows with cs. At 0.25, an isolated patch under 64 cells,
    // or 4 square units, is dropped.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour refuses a tile whose polygons may have more vertices than this.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Unlike the limits above, the two detail values are in world units.
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, &bmin.x);
    rcVcopy(cfg.bmax, &bmax.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldFree> field(rcAllocHeightfield());
    if (!field || !rcCreateHeightfield(&ctx, *field, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        return false;
    }
    RasteriseFloors(ctx, boxes, cfg.walkableClimb, *field);
    AddObstacles(ctx, boxes, s, cfg.walkableClimb, *field);
    // The filters unmark floor beside a drop deeper than the climb and floor without headroom.
    // They must run before compaction, which keeps only spans still marked walkable.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *field);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *field);

    std::unique_ptr<rcCompactHeightfield, CompactFree> compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *field, *compact)) {
        return false;
    }
    // The compact field holds all that later stages read, so the larger one is released early.
    field.reset();
    // Erosion comes first so that regions form on floor where an agent's centre may stand;
    // rcBuildRegions in turn needs the distance field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) ||
        !rcBuildDistanceField(&ctx, *compact) ||
        !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return false;
    }
    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return false;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshFree> polys(rcAllocPolyMesh());
    // No polygons means that filtering and erosion left nothing to walk on, which is reported as a
    // failure.
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys) ||
        polys->npolys == 0) {
        return false;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        return false;
    }
    for (int i = 0; i < polys->npolys; ++i) {
        // rcBuildPolyMesh sets areas but leaves flags at 0, and queries choose polygons by flags.
        // The area id then becomes an index into the filter's costs, so all polygons share area 0.
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
        polys->areas[i] = 0;
    }

    dtNavMeshCreateParams params;
    // What is not set below stays zero: the tile sits at grid position 0, 0 and has no off-mesh
    // links.
    std::memset(&params, 0, sizeof(params));
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes the agent's sizes in world units here, not the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree speeds up box searches such as the one behind FindNearest.
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &tile->data, &tile->size)) {
        *tile = RecastTile{};
        return false;
    }
    // These bounds come from the grid, not from the finished polygons, so they include the room
    // added above and below the floors.
    tile->boundsMin = glm::vec3(polys->bmin[0], polys->bmin[1], polys->bmin[2]);
    tile->boundsMax = glm::vec3(polys->bmax[0], polys->bmax[1], polys->bmax[2]);
    return true;
}

}  // namespace engine::detail
