#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/detail/RestMark.h"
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
    RestMark* rest = nullptr;
    uint64_t version = 0;  // changes whenever the shape may have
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
//
// Most colliders (bills, pads, furniture) stand still for long stretches. Those that have
// stood unchanged for a while are kept in a resting layer, stamped once with their pairs
// among themselves; each step stamps only the others and tests them against both layers.
// A resting collider that changes, hides or leaves drops out of the layer at once, and the
// layer is rebuilt once enough have dropped out or are waiting to join.
class TriggerGrid {
public:
    explicit TriggerGrid(float cellSize);

    // Appends each pair on different objects, at least one a trigger, whose shapes
    // overlap, exactly once (in no particular order). Allocates only while the buffers
    // grow.
    void FindPairs(const std::vector<Proxy>& proxies, std::vector<Contact>& out);
    // The collider leaves physics: it is no longer in the resting layer.
    void Forget(RestMark& mark);

private:
    struct CellRange {
        int x0, z0, x1, z1;
    };
    struct Entry {
        uint32_t bucket;
        uint32_t proxy;
        uint32_t category;
        int x, z;
    };
    // A set of proxies stamped into cells: entries sorted by bucket, each bucket's run by
    // category.
    struct Layer {
        std::vector<uint32_t> members;  // proxy indices
        std::vector<CellRange> ranges;  // per proxy index, for members
        std::vector<Entry> entries;
        std::vector<Entry> sorted;
        std::vector<uint32_t> bucketStart;
        std::vector<uint32_t> runEnd;  // per sorted entry: where its bucket's run ends
        uint32_t bucketMask = 0;
    };

    int CellOf(float coordinate) const;
    CellRange RangeOf(const Bounds& bounds) const;
    bool Oversized(const CellRange& range) const;
    static uint32_t BucketOf(const Layer& layer, int x, int z);
    void Stamp(const std::vector<Proxy>& proxies, Layer& layer);
    void OrderByCategory(const std::vector<Proxy>& proxies, std::vector<uint32_t>& members);
    static void MarkRuns(Layer& layer);
    // The pairs among one layer's own members, from its triggers; with `slots`, each
    // pair's two proxy indices too.
    void ScanWithin(const std::vector<Proxy>& proxies, const Layer& layer,
                    std::vector<Contact>& out, std::vector<uint32_t>* slots) const;
    // The pairs of proxy `mover` with the resting layer's living members.
    void ScanResting(const Proxy& mover, const CellRange& range, std::vector<Contact>& out) const;
    void ScanOversized(const std::vector<Proxy>& proxies, std::vector<Contact>& out) const;
    bool Meet(const Proxy& p, const Proxy& q, int x, int z) const;
    static void Emit(const Proxy& a, const Proxy& b, std::vector<Contact>& out);

    void SortOut(const std::vector<Proxy>& proxies);
    void Kill(uint32_t slot);
    void RebuildResting(const std::vector<Proxy>& proxies);

    float inverseCellSize_;
    std::vector<uint8_t> oversizedFlags_;  // per proxy of this step
    std::vector<uint32_t> oversized_;
    std::vector<uint32_t> categories_;  // scratch: distinct categories, ascending
    std::vector<uint32_t> categoryStart_;
    std::vector<uint32_t> scratch_;
    Layer moving_;  // this step's colliders outside the resting layer, stamped afresh

    // The resting layer: copies of its members as they stood when it was built, whether
    // each is still in it, the pairs among them, and the step each was last seen.
    Layer resting_;
    std::vector<Proxy> restProxies_;
    std::vector<uint8_t> restAlive_;
    std::vector<uint32_t> restSeen_;
    std::vector<uint32_t> restNow_;  // per slot: its proxy index this step
    std::vector<Contact> restPairs_;
    std::vector<uint32_t> restPairSlots_;  // two slots per resting pair
    uint32_t generation_ = 0;
    uint32_t restAliveCount_ = 0;
    uint32_t restDead_ = 0;
    uint32_t candidates_ = 0;  // colliders outside the layer still long enough to join
    uint32_t stepNumber_ = 0;
};

}  // namespace engine::detail
