#pragma once

#include <cstddef>
#include <vector>

namespace client {

// A floor as an upright box: its footprint on the ground and its height.
struct FloorBox {
    float minX, minZ, maxX, maxZ;
    float bottom, top;
};

// A piece of a floor that may be in view, and which floor it is of.
struct FloorPart {
    FloorBox box;
    size_t floor;
};

// Each floor less what higher floors resting on it hide from a camera above: the ground
// under the gym, a room under its mats. A software rasteriser tests every pixel of every
// floor, hidden or not, so floors stacked three deep cost three screens of pixels.
// The cuts keep a margin under the floor above, which hides the seam and the sliver a
// slanting view sees through a hair's gap, and the pieces of one floor overlap a little,
// so no pixel falls between them.
void VisibleFloorParts(const std::vector<FloorBox>& floors, std::vector<FloorPart>* parts);

}  // namespace client
