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
    uint32_t category = 1;  // the collider's category and mask bits
    uint32_t mask = ~0u;
    bool trigger = false;
};

// Whether the two may meet at all: each one's mask holds a category of the other.
inline bool MayMeet(const Proxy& a, const Proxy& b) {
    return (a.mask & b.category) != 0 && (b.mask & a.category) != 0;
}

// Two overlapping colliders, the one with the lower id first.
struct Contact {
    uint64_t key = 0;  // lower id in the high half, so keys sort by the first collider
    Collider* first = nullptr;
    Collider* second = nullptr;
};

// Finds overlapping pairs in time linear in the number of colliders: a hashed uniform
// grid over the ground plane, each collider stamped into the cells its bounds cover.
// Colliders covering too many cells (floors) are instead tested against everyone, so one
// big floor costs a pass over the list rather than hundreds of cells. Within a cell the
// entries run by category, so a trigger skips a whole run its mask excludes in one step:
// a pile of k triggers that do not meet each other costs k, not k².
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
        uint32_t category;
        int x, z;
    };

    int CellOf(float coordinate) const;
    CellRange RangeOf(const Bounds& bounds) const;
    uint32_t BucketOf(int x, int z) const;
    void StampCells(const std::vector<Proxy>& proxies);
    void OrderByCategory(const std::vector<Proxy>& proxies);
    void MarkRuns();
    void ScanCell(const std::vector<Proxy>& proxies, uint32_t trigger, int x, int z,
                  std::vector<Contact>& out) const;
    void ScanOversized(const std::vector<Proxy>& proxies, std::vector<Contact>& out) const;
    static void Emit(const Proxy& a, const Proxy& b, std::vector<Contact>& out);

    float inverseCellSize_;
    uint32_t bucketMask_ = 0;
    std::vector<CellRange> ranges_;
    std::vector<uint32_t> oversized_;
    std::vector<uint32_t> categories_;  // the distinct categories of this step, ascending
    std::vector<uint32_t> byCategory_;  // proxy indices, by category, else in order
    std::vector<uint32_t> categoryStart_;
    std::vector<Entry> entries_;
    std::vector<Entry> sorted_;
    std::vector<uint32_t> bucketStart_;
    std::vector<uint32_t> runEnd_;  // per sorted entry: where its bucket's run of its category ends
};

}  // namespace engine::detail
