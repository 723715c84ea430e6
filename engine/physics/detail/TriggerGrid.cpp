#include "engine/physics/detail/TriggerGrid.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {
// A collider covering more cells than this is checked against everyone instead.
constexpr int kMaxStampedCells = 64;
// Keeps cell coordinates far from integer overflow for colliders flung very far away.
constexpr float kCellLimit = 1.0e6f;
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
    return {CellOf(bounds.min.x), CellOf(bounds.min.z), CellOf(bounds.max.x), CellOf(bounds.max.z),
            true};
}

uint32_t TriggerGrid::BucketOf(int x, int z) const {
    const uint32_t hash =
        static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
    return hash & bucketMask_;
}

void TriggerGrid::FindPairs(const std::vector<Proxy>& proxies, std::vector<Contact>& out) {
    StampCells(proxies);
    for (uint32_t p = 0; p < proxies.size(); ++p) {
        const CellRange& range = ranges_[p];
        if (!proxies[p].trigger || !range.stamped) {
            continue;
        }
        for (int z = range.z0; z <= range.z1; ++z) {
            for (int x = range.x0; x <= range.x1; ++x) {
                ScanCell(proxies, p, x, z, out);
            }
        }
    }
    ScanOversized(proxies, out);
}

// The proxies by category (a counting sort over the few distinct categories), so that the
// stable sort by bucket below leaves each bucket's entries running by category.
void TriggerGrid::OrderByCategory(const std::vector<Proxy>& proxies) {
    categories_.clear();
    for (const Proxy& proxy : proxies) {
        if (std::find(categories_.begin(), categories_.end(), proxy.category) ==
            categories_.end()) {
            categories_.push_back(proxy.category);
        }
    }
    std::sort(categories_.begin(), categories_.end());
    const auto rank = [this](uint32_t category) {
        return static_cast<size_t>(
            std::lower_bound(categories_.begin(), categories_.end(), category) -
            categories_.begin());
    };
    categoryStart_.assign(categories_.size() + 1, 0);
    for (const Proxy& proxy : proxies) {
        ++categoryStart_[rank(proxy.category) + 1];
    }
    for (size_t c = 1; c < categoryStart_.size(); ++c) {
        categoryStart_[c] += categoryStart_[c - 1];
    }
    byCategory_.resize(proxies.size());
    for (uint32_t p = 0; p < proxies.size(); ++p) {
        byCategory_[categoryStart_[rank(proxies[p].category)]++] = p;
    }
}

// Counting sort of (cell, collider) entries by hash bucket: no per-cell containers.
void TriggerGrid::StampCells(const std::vector<Proxy>& proxies) {
    OrderByCategory(proxies);
    ranges_.clear();
    oversized_.clear();
    entries_.clear();
    size_t stamps = 0;
    for (uint32_t p = 0; p < proxies.size(); ++p) {
        CellRange range = RangeOf(proxies[p].shape.bounds);
        const int64_t cells =
            (int64_t{range.x1} - range.x0 + 1) * (int64_t{range.z1} - range.z0 + 1);
        if (cells > kMaxStampedCells) {
            oversized_.push_back(p);
            range.stamped = false;
        } else {
            stamps += static_cast<size_t>(cells);
        }
        ranges_.push_back(range);
    }
    uint32_t buckets = 64;
    while (buckets < stamps * 2) {
        buckets *= 2;
    }
    bucketMask_ = buckets - 1;
    for (const uint32_t p : byCategory_) {
        const CellRange& range = ranges_[p];
        if (!range.stamped) {
            continue;
        }
        for (int z = range.z0; z <= range.z1; ++z) {
            for (int x = range.x0; x <= range.x1; ++x) {
                entries_.push_back({BucketOf(x, z), p, proxies[p].category, x, z});
            }
        }
    }
    // Each bucket's count, summed into where it ends, then filled from the back so that
    // each ends up holding where it starts.
    bucketStart_.assign(buckets + 1, 0);
    for (const Entry& entry : entries_) {
        ++bucketStart_[entry.bucket];
    }
    for (uint32_t b = 1; b < buckets; ++b) {
        bucketStart_[b] += bucketStart_[b - 1];
    }
    bucketStart_[buckets] = static_cast<uint32_t>(entries_.size());
    sorted_.resize(entries_.size());
    for (size_t i = entries_.size(); i-- > 0;) {
        sorted_[--bucketStart_[entries_[i].bucket]] = entries_[i];
    }
    MarkRuns();
}

void TriggerGrid::MarkRuns() {
    runEnd_.resize(sorted_.size());
    for (size_t i = sorted_.size(); i-- > 0;) {
        const bool runGoesOn = i + 1 < sorted_.size() &&
                               sorted_[i + 1].bucket == sorted_[i].bucket &&
                               sorted_[i + 1].category == sorted_[i].category;
        runEnd_[i] = runGoesOn ? runEnd_[i + 1] : static_cast<uint32_t>(i + 1);
    }
}

void TriggerGrid::ScanCell(const std::vector<Proxy>& proxies, uint32_t trigger, int x, int z,
                           std::vector<Contact>& out) const {
    const Proxy& p = proxies[trigger];
    const uint32_t bucket = BucketOf(x, z);
    for (uint32_t i = bucketStart_[bucket]; i < bucketStart_[bucket + 1];) {
        const Entry& entry = sorted_[i];
        if ((entry.category & p.mask) == 0) {
            i = runEnd_[i];
            continue;
        }
        ++i;
        if (entry.x != x || entry.z != z || entry.proxy == trigger) {
            continue;
        }
        const Proxy& q = proxies[entry.proxy];
        if (!MayMeet(p, q)) {
            continue;
        }
        // Two triggers meet twice; the earlier one reports.
        if (q.trigger && entry.proxy < trigger) {
            continue;
        }
        if (q.object == p.object || !p.shape.bounds.Overlaps(q.shape.bounds)) {
            continue;
        }
        // A pair sharing several cells is reported only in the cell holding the corner
        // where their bounds start to overlap.
        const int cornerX = CellOf(std::max(p.shape.bounds.min.x, q.shape.bounds.min.x));
        const int cornerZ = CellOf(std::max(p.shape.bounds.min.z, q.shape.bounds.min.z));
        if (cornerX != x || cornerZ != z || !Overlaps(p.shape, q.shape)) {
            continue;
        }
        Emit(p, q, out);
    }
}

void TriggerGrid::ScanOversized(const std::vector<Proxy>& proxies,
                                std::vector<Contact>& out) const {
    for (size_t k = 0; k < oversized_.size(); ++k) {
        const uint32_t big = oversized_[k];
        const Proxy& p = proxies[big];
        for (uint32_t q = 0; q < proxies.size(); ++q) {
            const Proxy& other = proxies[q];
            if (q == big || (!p.trigger && !other.trigger) || other.object == p.object ||
                !MayMeet(p, other)) {
                continue;
            }
            // Two oversized colliders meet twice; the earlier one reports.
            if (!ranges_[q].stamped && q < big) {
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
