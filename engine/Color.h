#pragma once

#include <cstdint>

namespace engine {

// A colour as the interface stores it: red, green, blue, alpha bytes.
struct Color {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
