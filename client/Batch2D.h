#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "client/Gl.h"
#include "client/GlProgram.h"
#include "engine/Color.h"

namespace client {

// How a quad is filled: flat, a glyph from the text atlas, or a shape drawn by the
// shader inside the quad (so it stays sharp at any size).
enum class Shape { Rectangle, Glyph, Circle, Ring, Rounded, Arrow, Coin, SoftDot };

struct Quad2D {
    glm::vec2 min{0.0f};  // pixels from the bottom-left corner
    glm::vec2 max{0.0f};
    // The part of the shape the quad shows (a cut-off fill shows part of it); for glyphs,
    // where the glyph is in the atlas.
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    engine::Color color;
    Shape shape = Shape::Rectangle;
    float radialFill = 1.0f;  // below 1: only that fraction, clockwise from the top
    float aspect = 1.0f;      // the whole shape's width over height
    float turn = 0.0f;        // radians counter-clockwise about the quad's centre
};

// Quads for the interface, drawn in one go over the 3D frame in pixel coordinates
// (y up), with straight alpha blending.
class Batch2D {
public:
    Batch2D() = default;
    ~Batch2D();
    Batch2D(const Batch2D&) = delete;
    Batch2D& operator=(const Batch2D&) = delete;

    bool Init(std::string* error);
    void Begin(glm::ivec2 viewport, GLuint atlas);
    void Add(const Quad2D& quad);
    // Draws what was added so far (also before the text atlas is cleared).
    void Flush();

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t color[4];
        float shape, radialFill, aspect;
    };

    GlProgram program_;
    GLuint array_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint atlas_ = 0;
    glm::ivec2 viewport_{1};
    std::vector<Vertex> vertices_;
};

}  // namespace client
