#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace client {

// A quad's extent on screen, in pixels.
struct QuadBox {
    float minX, minY, maxX, maxY;
};

// A run of quads of one kind, drawn together.
struct QuadRun {
    int kind;
    size_t first;  // into the order
    size_t count;
};

// An order for quads given in drawing order that draws each kind in as few runs as it
// can, and the runs. A quad joins the last run of its kind when nothing drawn since
// touches it, so every two quads that could share a pixel keep their order and the
// picture is the same: a label's outline, letters and coin, label after label, become
// three draws instead of three per label. Each draw costs a software renderer far more
// than a few box tests.
void GroupQuads(const std::vector<QuadBox>& boxes, const std::vector<int>& kinds,
                std::vector<uint32_t>* order, std::vector<QuadRun>* runs);

}  // namespace client
