#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "client/Gl.h"
#include "client/GlProgram.h"
#include "client/QuadOrder.h"
#include "engine/Color.h"

namespace client {

// How a quad is filled: flat, a glyph from the text atlas, or a shape drawn by the
// shader inside the quad (so it stays sharp at any size).
// A glyph's outline is the glyph copied a width away in the eight directions, drawn in
// one quad that reaches that far past it.
enum class Shape { Rectangle, Glyph, Circle, Ring, Rounded, Arrow, Coin, SoftDot, GlyphOutline };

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
    float outline = 0.0f;     // a glyph outline's width in pixels
};

// Quads for the interface, drawn over the 3D frame in pixel coordinates (y up), with
// straight alpha blending. They look as if drawn in the order added; quads of one kind
// that nothing between them overlaps are drawn together, each run by a shader that does
// only that kind: a software rasteriser pays for every branch of a shader on every pixel,
// and a phone's interface has millions of them.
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
    // The shader a quad needs; opaque rectangles are drawn without blending.
    enum class Fill { Opaque, Flat, Glyph, GlyphOutline, Rounded, Round, Drawn };

    struct Vertex {
        float x, y, u, v;
        uint8_t color[4];
        // What the quad's shader needs of its shape (for most, the shape, its radial fill
        // and its aspect; see Add), then one pixel in the shape's own units: the width
        // its outline is softened over.
        float shape[4];
    };

    struct Run {
        Fill fill;
        size_t firstQuad;
        size_t quads;
    };

    static Fill FillOf(const Quad2D& quad);
    const GlProgram& ProgramFor(Fill fill) const;

    GlProgram flat_;
    GlProgram glyph_;
    GlProgram glyphOutline_;
    GlProgram rounded_;
    GlProgram round_;
    GlProgram drawn_;
    GLuint array_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint atlas_ = 0;
    glm::ivec2 viewport_{1};
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;  // in the order added
    std::vector<QuadBox> boxes_;
    std::vector<int> kinds_;
    std::vector<uint32_t> order_;
    std::vector<QuadRun> grouped_;
    std::vector<Vertex> ordered_;
};

}  // namespace client
