#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/detail/Shape.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace engine::detail {

// One collider as it stands at this physics step.
struct Proxy {
    Shape shape;
    Collider* collider = nullptr;
    const SceneObject* object = nullptr;
    uint32_t id = 0;
    bool trigger = false;
};

// Two overlapping colliders, the one with the lower id first.
struct Contact {
    uint64_t key = 0;  // lower id in the high half, so keys sort by the first collider
    Collider* first = nullptr;
    Collider* second = nullptr;
};

// Finds overlapping pairs in time linear in the number of colliders: a hashed uniform
// grid over the ground plane, each collider stamped into the cells its bounds cover.
// Colliders covering too many cells (floors) are instead tested against everyone, so one
// big floor costs a pass over the list rather than hundreds of cells.
class TriggerGrid {
public:
    explicit TriggerGrid(float cellSize);

    // Appends each pair on different objects, at least one a trigger, whose shapes
    // overlap, exactly once. Allocates only while the buffers grow.
    void FindPairs(const std::vector<Proxy>& proxies, std::vector<Contact>& out);

private:
    struct CellRange {
        int x0, z0, x1, z1;
        bool stamped;  // false for colliders too big for the grid
    };
    struct Entry {
        uint32_t bucket;
        uint32_t proxy;
        int x, z;
    };

    int CellOf(float coordinate) const;
    CellRange RangeOf(const Bounds& bounds) const;
    uint32_t BucketOf(int x, int z) const;
    void StampCells(const std::vector<Proxy>& proxies);
    void ScanCell(const std::vector<Proxy>& proxies, uint32_t trigger, int x, int z,
                  std::vector<Contact>& out) const;
    void ScanOversized(const std::vector<Proxy>& proxies, std::vector<Contact>& out) const;
    static void Emit(const Proxy& a, const Proxy& b, std::vector<Contact>& out);

    float inverseCellSize_;
    uint32_t bucketMask_ = 0;
    std::vector<CellRange> ranges_;
    std::vector<uint32_t> oversized_;
    std::vector<Entry> entries_;
    std::vector<Entry> sorted_;
    std::vector<uint32_t> bucketStart_;
};

}  // namespace engine::detail
