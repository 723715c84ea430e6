#include "engine/physics/detail/TriggerGrid.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {
// A collider covering more cells than this is checked against everyone instead.
constexpr int kMaxStampedCells = 64;
// Keeps cell coordinates far from integer overflow for colliders flung very far away.
constexpr float kCellLimit = 1.0e6f;
// Steps a collider stands unchanged before it may join the resting layer: people pausing
// mid-stride do not.
constexpr uint32_t kStillSteps = 16;
// The layer is rebuilt once this many of its members have dropped out or colliders wait
// to join, or a quarter of its size if more: a rebuild costs about one full step.
constexpr uint32_t kMinChurn = 16;
}  // namespace

TriggerGrid::TriggerGrid(float cellSize) : inverseCellSize_(1.0f / cellSize) {}

int TriggerGrid::CellOf(float coordinate) const {
    const float cell = std::floor(coordinate * inverseCellSize_);
    if (!(cell > -kCellLimit)) {
        return static_cast<int>(-kCellLimit);
    }
    return static_cast<int>(std::min(cell, kCellLimit));
}

TriggerGrid::CellRange TriggerGrid::RangeOf(const Bounds& bounds) const {
    return {CellOf(bounds.min.x), CellOf(bounds.min.z), CellOf(bounds.max.x), CellOf(bounds.max.z)};
}

bool TriggerGrid::Oversized(const CellRange& range) const {
    const int64_t cells = (int64_t{range.x1} - range.x0 + 1) * (int64_t{range.z1} - range.z0 + 1);
    return cells > kMaxStampedCells;
}

uint32_t TriggerGrid::BucketOf(const Layer& layer, int x, int z) {
    const uint32_t hash =
        static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
    return hash & layer.bucketMask;
}

void TriggerGrid::FindPairs(const std::vector<Proxy>& proxies, std::vector<Contact>& out) {
    ++stepNumber_;
    SortOut(proxies);
    if (restDead_ + candidates_ >= std::max(kMinChurn, restAliveCount_ / 4)) {
        RebuildResting(proxies);
    }
    Stamp(proxies, moving_);
    ScanWithin(proxies, moving_, out, nullptr);
    for (size_t k = 0; k < restPairs_.size(); ++k) {
        if (restAlive_[restPairSlots_[2 * k]] != 0 && restAlive_[restPairSlots_[2 * k + 1]] != 0) {
            out.push_back(restPairs_[k]);
        }
    }
    if (restAliveCount_ > 0) {
        for (const uint32_t p : moving_.members) {
            ScanResting(proxies[p], moving_.ranges[p], out);
        }
    }
    ScanOversized(proxies, out);
}

void TriggerGrid::Forget(RestMark& mark) {
    if (generation_ != 0 && mark.layer == generation_ && restAlive_[mark.slot] != 0) {
        Kill(mark.slot);
    }
    mark.layer = 0;
    mark.stillSteps = 0;
}

void TriggerGrid::Kill(uint32_t slot) {
    restAlive_[slot] = 0;
    --restAliveCount_;
    ++restDead_;
}

// Which proxies stay in the resting layer as they were, which are oversized and which
// are stamped this step; a member that changed or was not seen leaves the layer.
void TriggerGrid::SortOut(const std::vector<Proxy>& proxies) {
    moving_.members.clear();
    moving_.ranges.resize(proxies.size());
    oversizedFlags_.assign(proxies.size(), 0);
    oversized_.clear();
    candidates_ = 0;
    uint32_t seen = 0;  // living members seen this step
    for (uint32_t i = 0; i < proxies.size(); ++i) {
        const Proxy& p = proxies[i];
        RestMark& mark = *p.rest;
        const bool same = mark.version == p.version && mark.category == p.category &&
                          mark.mask == p.mask && mark.trigger == p.trigger;
        mark.stillSteps = same ? std::min(mark.stillSteps + 1, kStillSteps) : 0;
        mark.version = p.version;
        mark.category = p.category;
        mark.mask = p.mask;
        mark.trigger = p.trigger;
        if (generation_ != 0 && mark.layer == generation_ && restAlive_[mark.slot] != 0) {
            // A member leaves at its first change, so one unchanged since the last step is
            // as the layer took it in: the same shape, so the same cells too.
            if (same) {
                restSeen_[mark.slot] = stepNumber_;
                restNow_[mark.slot] = i;
                ++seen;
                continue;
            }
            Kill(mark.slot);
        }
        const CellRange range = RangeOf(p.shape.bounds);
        moving_.ranges[i] = range;
        if (Oversized(range)) {
            oversizedFlags_[i] = 1;
            oversized_.push_back(i);
            continue;
        }
        moving_.members.push_back(i);
        if (mark.stillSteps >= kStillSteps) {
            ++candidates_;
        }
    }
    // Hidden or on its way to destruction: out of this step, so out of the layer. Most
    // steps every member is seen, and the pass is skipped.
    if (seen == restAliveCount_) {
        return;
    }
    for (uint32_t slot = 0; slot < restAlive_.size(); ++slot) {
        if (restAlive_[slot] != 0 && restSeen_[slot] != stepNumber_) {
            Kill(slot);
        }
    }
}

// The living members and the colliders still long enough, stamped together once, with
// the pairs among them.
void TriggerGrid::RebuildResting(const std::vector<Proxy>& proxies) {
    scratch_.clear();
    for (uint32_t slot = 0; slot < restAlive_.size(); ++slot) {
        if (restAlive_[slot] != 0) {
            scratch_.push_back(restNow_[slot]);
            moving_.ranges[restNow_[slot]] = resting_.ranges[slot];
        }
    }
    size_t kept = 0;
    for (const uint32_t p : moving_.members) {
        if (proxies[p].rest->stillSteps >= kStillSteps) {
            scratch_.push_back(p);
        } else {
            moving_.members[kept++] = p;
        }
    }
    moving_.members.resize(kept);
    if (++generation_ == 0) {
        generation_ = 1;
    }
    const auto count = static_cast<uint32_t>(scratch_.size());
    restProxies_.resize(count);
    resting_.members.resize(count);
    resting_.ranges.resize(count);
    restNow_.resize(count);
    for (uint32_t slot = 0; slot < count; ++slot) {
        const uint32_t p = scratch_[slot];
        restProxies_[slot] = proxies[p];
        resting_.members[slot] = slot;
        resting_.ranges[slot] = moving_.ranges[p];
        restNow_[slot] = p;
        proxies[p].rest->layer = generation_;
        proxies[p].rest->slot = slot;
    }
    restAlive_.assign(count, 1);
    restSeen_.assign(count, stepNumber_);
    restAliveCount_ = count;
    restDead_ = 0;
    candidates_ = 0;
    Stamp(restProxies_, resting_);
    restPairs_.clear();
    restPairSlots_.clear();
    ScanWithin(restProxies_, resting_, restPairs_, &restPairSlots_);
}

// The members by category (a counting sort over the few distinct categories), so that
// the stable sort by bucket below leaves each bucket's entries running by category.
void TriggerGrid::OrderByCategory(const std::vector<Proxy>& proxies,
                                  std::vector<uint32_t>& members) {
    categories_.clear();
    uint32_t last = 0;
    for (const uint32_t p : members) {
        const uint32_t category = proxies[p].category;
        if ((categories_.empty() || category != last) &&
            std::find(categories_.begin(), categories_.end(), category) == categories_.end()) {
            categories_.push_back(category);
        }
        last = category;
    }
    if (categories_.size() < 2) {
        return;
    }
    std::sort(categories_.begin(), categories_.end());
    const auto rank = [this](uint32_t category) {
        return static_cast<size_t>(
            std::lower_bound(categories_.begin(), categories_.end(), category) -
            categories_.begin());
    };
    categoryStart_.assign(categories_.size() + 1, 0);
    for (const uint32_t p : members) {
        ++categoryStart_[rank(proxies[p].category) + 1];
    }
    for (size_t c = 1; c < categoryStart_.size(); ++c) {
        categoryStart_[c] += categoryStart_[c - 1];
    }
    scratch_.resize(members.size());
    for (const uint32_t p : members) {
        scratch_[categoryStart_[rank(proxies[p].category)]++] = p;
    }
    members.swap(scratch_);
}

// Counting sort of (cell, collider) entries by hash bucket: no per-cell containers.
void TriggerGrid::Stamp(const std::vector<Proxy>& proxies, Layer& layer) {
    OrderByCategory(proxies, layer.members);
    size_t stamps = 0;
    for (const uint32_t p : layer.members) {
        const CellRange& range = layer.ranges[p];
        stamps += static_cast<size_t>(range.x1 - range.x0 + 1) *
                  static_cast<size_t>(range.z1 - range.z0 + 1);
    }
    uint32_t buckets = 64;
    while (buckets < stamps * 2) {
        buckets *= 2;
    }
    layer.bucketMask = buckets - 1;
    layer.entries.clear();
    for (const uint32_t p : layer.members) {
        const CellRange& range = layer.ranges[p];
        for (int z = range.z0; z <= range.z1; ++z) {
            for (int x = range.x0; x <= range.x1; ++x) {
                layer.entries.push_back({BucketOf(layer, x, z), p, proxies[p].category, x, z});
            }
        }
    }
    // Each bucket's count, summed into where it ends, then filled from the back so that
    // each ends up holding where it starts.
    std::vector<uint32_t>& start = layer.bucketStart;
    start.assign(buckets + 1, 0);
    for (const Entry& entry : layer.entries) {
        ++start[entry.bucket];
    }
    for (uint32_t b = 1; b < buckets; ++b) {
        start[b] += start[b - 1];
    }
    start[buckets] = static_cast<uint32_t>(layer.entries.size());
    layer.sorted.resize(layer.entries.size());
    for (size_t i = layer.entries.size(); i-- > 0;) {
        layer.sorted[--start[layer.entries[i].bucket]] = layer.entries[i];
    }
    MarkRuns(layer);
}

void TriggerGrid::MarkRuns(Layer& layer) {
    const std::vector<Entry>& sorted = layer.sorted;
    layer.runEnd.resize(sorted.size());
    for (size_t i = sorted.size(); i-- > 0;) {
        const bool runGoesOn = i + 1 < sorted.size() && sorted[i + 1].bucket == sorted[i].bucket &&
                               sorted[i + 1].category == sorted[i].category;
        layer.runEnd[i] = runGoesOn ? layer.runEnd[i + 1] : static_cast<uint32_t>(i + 1);
    }
}

bool TriggerGrid::Meet(const Proxy& p, const Proxy& q, int x, int z) const {
    if (!MayMeet(p, q) || q.object == p.object || !p.shape.bounds.Overlaps(q.shape.bounds)) {
        return false;
    }
    // A pair sharing several cells is reported only in the cell holding the corner where
    // their bounds start to overlap.
    const int cornerX = CellOf(std::max(p.shape.bounds.min.x, q.shape.bounds.min.x));
    const int cornerZ = CellOf(std::max(p.shape.bounds.min.z, q.shape.bounds.min.z));
    return cornerX == x && cornerZ == z && Overlaps(p.shape, q.shape);
}

void TriggerGrid::ScanWithin(const std::vector<Proxy>& proxies, const Layer& layer,
                             std::vector<Contact>& out, std::vector<uint32_t>* slots) const {
    for (const uint32_t trigger : layer.members) {
        const Proxy& p = proxies[trigger];
        if (!p.trigger) {
            continue;
        }
        const CellRange& range = layer.ranges[trigger];
        for (int z = range.z0; z <= range.z1; ++z) {
            for (int x = range.x0; x <= range.x1; ++x) {
                const uint32_t bucket = BucketOf(layer, x, z);
                for (uint32_t i = layer.bucketStart[bucket]; i < layer.bucketStart[bucket + 1];) {
                    const Entry& entry = layer.sorted[i];
                    if ((entry.category & p.mask) == 0) {
                        i = layer.runEnd[i];
                        continue;
                    }
                    ++i;
                    if (entry.x != x || entry.z != z || entry.proxy == trigger) {
                        continue;
                    }
                    const Proxy& q = proxies[entry.proxy];
                    // Two triggers meet twice; the earlier one reports.
                    if ((q.trigger && entry.proxy < trigger) || !Meet(p, q, x, z)) {
                        continue;
                    }
                    Emit(p, q, out);
                    if (slots != nullptr) {
                        slots->push_back(trigger);
                        slots->push_back(entry.proxy);
                    }
                }
            }
        }
    }
}

void TriggerGrid::ScanResting(const Proxy& mover, const CellRange& range,
                              std::vector<Contact>& out) const {
    for (int z = range.z0; z <= range.z1; ++z) {
        for (int x = range.x0; x <= range.x1; ++x) {
            const uint32_t bucket = BucketOf(resting_, x, z);
            for (uint32_t i = resting_.bucketStart[bucket]; i < resting_.bucketStart[bucket + 1];) {
                const Entry& entry = resting_.sorted[i];
                if ((entry.category & mover.mask) == 0) {
                    i = resting_.runEnd[i];
                    continue;
                }
                ++i;
                if (entry.x != x || entry.z != z || restAlive_[entry.proxy] == 0) {
                    continue;
                }
                const Proxy& q = restProxies_[entry.proxy];
                if ((mover.trigger || q.trigger) && Meet(mover, q, x, z)) {
                    Emit(mover, q, out);
                }
            }
        }
    }
}

void TriggerGrid::ScanOversized(const std::vector<Proxy>& proxies,
                                std::vector<Contact>& out) const {
    for (const uint32_t big : oversized_) {
        const Proxy& p = proxies[big];
        for (uint32_t q = 0; q < proxies.size(); ++q) {
            const Proxy& other = proxies[q];
            if (q == big || (!p.trigger && !other.trigger) || other.object == p.object ||
                !MayMeet(p, other)) {
                continue;
            }
            // Two oversized colliders meet twice; the earlier one reports.
            if (oversizedFlags_[q] != 0 && q < big) {
                continue;
            }
            if (Overlaps(p.shape, other.shape)) {
                Emit(p, other, out);
            }
        }
    }
}

void TriggerGrid::Emit(const Proxy& a, const Proxy& b, std::vector<Contact>& out) {
    const Proxy& first = a.id < b.id ? a : b;
    const Proxy& second = a.id < b.id ? b : a;
    out.push_back({(uint64_t{first.id} << 32) | second.id, first.collider, second.collider});
}

}  // namespace engine::detail
