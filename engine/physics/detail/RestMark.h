#pragma once

#include <cstdint>

namespace engine::detail {

// What the trigger grid remembers on each collider between steps: how it stood at the
// last step it was seen, for how many steps in a row it has stood so, and its place among
// the resting colliders.
struct RestMark {
    uint64_t version = 0;  // the shape's version as last seen
    uint32_t category = 0;
    uint32_t mask = 0;
    bool trigger = false;
    uint32_t stillSteps = 0;
    uint32_t layer = 0;  // the resting layer its slot is in; 0 for none
    uint32_t slot = 0;
};

}  // namespace engine::detail
