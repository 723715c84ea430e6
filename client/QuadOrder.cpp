/*
 * Reorders quads into runs of one kind without changing which of two nearby quads is drawn over
 * the other. Each quad searches the groups from newest to oldest until it finds its kind or meets
 * a quad it must stay above. Groups hold their quads as linked lists of indices, which are
 * flattened into the order and its runs at the end.
 */
#include "client/QuadOrder.h"

#include <algorithm>

namespace client {
namespace {

// A pixel apart at least: rasterisers snap corners to a grid finer than that, so quads
// this far apart cannot meet on one pixel.
bool Near(const QuadBox& a, const QuadBox& b) {
    constexpr float kMargin = 1.0f;
    return a.minX < b.maxX + kMargin && b.minX < a.maxX + kMargin && a.minY < b.maxY + kMargin &&
           b.minY < a.maxY + kMargin;
}

struct Group {
    int kind;
    QuadBox box;  // around all its quads
    uint32_t head, tail;
};

}  // namespace

void GroupQuads(const std::vector<QuadBox>& boxes, const std::vector<int>& kinds,
                std::vector<uint32_t>* order, std::vector<QuadRun>* runs) {
    const uint32_t none = UINT32_MAX;
    std::vector<Group> groups;
    std::vector<uint32_t> next(boxes.size(), none);
    // A miss on the group's overall box settles it; a hit may fall in a gap between its quads, so
    // they are then tested one by one.
    const auto touches = [&](const Group& group, const QuadBox& box) {
        if (!Near(group.box, box)) {
            return false;
        }
        for (uint32_t q = group.head; q != none; q = next[q]) {
            if (Near(boxes[q], box)) {
                return true;
            }
        }
        return false;
    };
    for (uint32_t quad = 0; quad < boxes.size(); ++quad) {
        const QuadBox& box = boxes[quad];
        size_t target = groups.size();
        // Kind is tested before contact because a quad may join a group it touches: it is
        // appended, so still drawn after. Kinds 0, 1, 0, 1 as two distant overlapping pairs give
        // the order 0, 2, 1, 3 in two runs.
        for (size_t g = groups.size(); g-- > 0;) {
            if (groups[g].kind == kinds[quad]) {
                target = g;
                break;
            }
            if (touches(groups[g], box)) {
                break;
            }
        }
        if (target == groups.size()) {
            groups.push_back({kinds[quad], box, quad, quad});
            continue;
        }
        Group& group = groups[target];
        group.box = {std::min(group.box.minX, box.minX), std::min(group.box.minY, box.minY),
                     std::max(group.box.maxX, box.maxX), std::max(group.box.maxY, box.maxY)};
        next[group.tail] = quad;
        group.tail = quad;
    }
    order->clear();
    runs->clear();
    for (const Group& group : groups) {
        runs->push_back({group.kind, order->size(), 0});
        for (uint32_t q = group.head; q != none; q = next[q]) {
            order->push_back(q);
        }
        runs->back().count = order->size() - runs->back().first;
    }
}

}  // namespace client
