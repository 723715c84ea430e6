#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "client/QuadOrder.h"

namespace {

using client::QuadBox;
using client::QuadRun;

QuadBox At(float x, float y, float size = 10.0f) {
    return {x, y, x + size, y + size};
}

// Labels side by side, each an outline (0), letters (1) and a coin (2): one run of each.
TEST(QuadOrder, ApartLabelsShareTheirRuns) {
    const std::vector<QuadBox> boxes = {At(0, 0),   At(0, 0),   At(12, 0),
                                        At(100, 0), At(100, 0), At(112, 0)};
    const std::vector<int> kinds = {0, 1, 2, 0, 1, 2};
    std::vector<uint32_t> order;
    std::vector<QuadRun> runs;
    client::GroupQuads(boxes, kinds, &order, &runs);
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 3, 1, 4, 2, 5}));
    ASSERT_EQ(runs.size(), 3u);
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(runs[kind].kind, kind);
        EXPECT_EQ(runs[kind].first, static_cast<size_t>(2 * kind));
        EXPECT_EQ(runs[kind].count, 2u);
    }
}

// Whatever the quads, two that come within a pixel of each other are drawn in the order
// given, each run is of one kind, and every quad is drawn once.
TEST(QuadOrder, QuadsThatMayShareAPixelKeepTheirOrder) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(0.0f, 200.0f);
    std::uniform_real_distribution<float> size(0.5f, 40.0f);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<QuadBox> boxes;
        std::vector<int> kinds;
        for (int i = 0; i < 40; ++i) {
            const float x = place(random);
            const float y = place(random);
            boxes.push_back({x, y, x + size(random), y + size(random)});
            kinds.push_back(kind(random));
        }
        // Two exactly touching and two just under a pixel apart, of other kinds.
        boxes[10] = At(300, 300);
        boxes[11] = At(310, 300);
        boxes[12] = At(300, 320);
        boxes[13] = At(300, 330.9f);
        kinds[10] = kinds[12] = 0;
        kinds[11] = kinds[13] = 1;

        std::vector<uint32_t> order;
        std::vector<QuadRun> runs;
        client::GroupQuads(boxes, kinds, &order, &runs);
        ASSERT_EQ(order.size(), boxes.size());
        std::vector<size_t> drawnAt(boxes.size(), SIZE_MAX);
        size_t covered = 0;
        for (const QuadRun& run : runs) {
            ASSERT_EQ(run.first, covered);
            covered += run.count;
            for (size_t i = run.first; i < run.first + run.count; ++i) {
                EXPECT_EQ(kinds[order[i]], run.kind);
                drawnAt[order[i]] = i;
            }
        }
        ASSERT_EQ(covered, boxes.size());
        for (size_t a = 0; a < boxes.size(); ++a) {
            ASSERT_NE(drawnAt[a], SIZE_MAX) << "quad " << a << " is not drawn";
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                const QuadBox& p = boxes[a];
                const QuadBox& q = boxes[b];
                const bool near = p.minX < q.maxX + 1.0f && q.minX < p.maxX + 1.0f &&
                                  p.minY < q.maxY + 1.0f && q.minY < p.maxY + 1.0f;
                if (near) {
                    EXPECT_LT(drawnAt[a], drawnAt[b]) << "quads " << a << " and " << b;
                }
            }
        }
    }
}

}  // namespace
