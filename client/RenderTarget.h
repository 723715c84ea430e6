#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "client/Gl.h"

namespace client {

// An RGB picture, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    // The pixel's red, green and blue; (0, 0) is the top-left corner.
    const uint8_t* At(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                    3];
    }
};

// An offscreen framebuffer (a colour texture and depth) that frames can be drawn into,
// read back from (screenshots, the benchmark and tests) and drawn from.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Binds it for drawing, (re)made at that size when needed. False if the driver
    // refuses the size.
    bool Bind(glm::ivec2 size);
    Picture Read() const;
    // The picture as a texture (linear filtering, clamped at the edges).
    GLuint colourTexture() const { return colour_; }
    // Copies the picture, unscaled, into the bound draw framebuffer (the window's when 0),
    // which is left bound.
    void CopyTo(GLuint framebuffer) const;

    glm::ivec2 size() const { return size_; }

private:
    void Release();

    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    glm::ivec2 size_{0};
};

// Writes a PNG; false with the reason.
bool WritePng(const std::string& path, const Picture& picture, std::string* error);

}  // namespace client
