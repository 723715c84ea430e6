#include "client/HiddenFloors.h"

#include <algorithm>

namespace client {
namespace {

// How far a floor may float over another and still hide what is under it.
constexpr float kRestingGap = 0.02f;
// How far a cut stays inside the floor above.
constexpr float kCutMargin = 0.05f;
// How far pieces of one floor reach over each other.
constexpr float kSeamOverlap = 0.01f;

struct Rect {
    float minX, minZ, maxX, maxZ;
};

bool Covers(const FloorBox& above, const FloorBox& below) {
    return above.top > below.top && above.bottom <= below.top + kRestingGap;
}

// Up to four strips of piece around the cut: below and above it the whole width, beside it
// only its depth.
void Subtract(const Rect& piece, const Rect& cut, std::vector<Rect>* out) {
    if (cut.minX >= piece.maxX || cut.maxX <= piece.minX || cut.minZ >= piece.maxZ ||
        cut.maxZ <= piece.minZ) {
        out->push_back(piece);
        return;
    }
    if (cut.minZ > piece.minZ) {
        out->push_back({piece.minX, piece.minZ, piece.maxX, cut.minZ});
    }
    if (cut.maxZ < piece.maxZ) {
        out->push_back({piece.minX, cut.maxZ, piece.maxX, piece.maxZ});
    }
    const float minZ = std::max(piece.minZ, cut.minZ);
    const float maxZ = std::min(piece.maxZ, cut.maxZ);
    if (cut.minX > piece.minX) {
        out->push_back({piece.minX, minZ, cut.minX, maxZ});
    }
    if (cut.maxX < piece.maxX) {
        out->push_back({cut.maxX, minZ, piece.maxX, maxZ});
    }
}

}  // namespace

void VisibleFloorParts(const std::vector<FloorBox>& floors, std::vector<FloorPart>* parts) {
    parts->clear();
    std::vector<Rect> pieces;
    std::vector<Rect> cutPieces;
    for (size_t i = 0; i < floors.size(); ++i) {
        const FloorBox& floor = floors[i];
        pieces.assign(1, {floor.minX, floor.minZ, floor.maxX, floor.maxZ});
        for (size_t j = 0; j < floors.size() && !pieces.empty(); ++j) {
            const FloorBox& above = floors[j];
            const Rect cut{above.minX + kCutMargin, above.minZ + kCutMargin,
                           above.maxX - kCutMargin, above.maxZ - kCutMargin};
            if (j == i || !Covers(above, floor) || cut.minX >= cut.maxX || cut.minZ >= cut.maxZ) {
                continue;
            }
            cutPieces.clear();
            for (const Rect& piece : pieces) {
                Subtract(piece, cut, &cutPieces);
            }
            pieces.swap(cutPieces);
        }
        for (const Rect& piece : pieces) {
            FloorBox box = floor;
            box.minX = std::max(piece.minX - kSeamOverlap, floor.minX);
            box.minZ = std::max(piece.minZ - kSeamOverlap, floor.minZ);
            box.maxX = std::min(piece.maxX + kSeamOverlap, floor.maxX);
            box.maxZ = std::min(piece.maxZ + kSeamOverlap, floor.maxZ);
            parts->push_back({box, i});
        }
    }
}

}  // namespace client
