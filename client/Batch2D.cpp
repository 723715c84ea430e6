/*
 * Collects 2D quads in memory and draws them with few OpenGL calls. Between Begin and Flush, each
 * added quad becomes four vertices and is noted under the kind of shader it needs; Flush regroups
 * the quads by kind, uploads them once and draws each group. Init has to succeed first, and
 * drawing needs its OpenGL context current. The four shape numbers of a vertex mean different
 * things to different shaders, so the code that fills them and the shaders that read them must
 * change together.
 */
#include "client/Batch2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/common.hpp>

namespace client {
namespace {

// Each kind of quad has its own pair of shaders, passing on only what it uses.
const char* kFlatVertex = R"(
layout(location = 0) in vec4 aPositionUv;
layout(location = 1) in vec4 aColor;
uniform vec2 uViewport;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPositionUv.xy / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFlatFragment = R"(
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

const char* kGlyphVertex = R"(
layout(location = 0) in vec4 aPositionUv;
layout(location = 1) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vUv = aPositionUv.zw;
    vColor = aColor;
    gl_Position = vec4(aPositionUv.xy / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The atlas holds coverage in its red channel; the colour comes from the vertices alone.
const char* kGlyphFragment = R"(
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// The glyph's place in the atlas comes flat; how far each copy is moved is how far the
// quad's corner reaches past it.
const char* kGlyphOutlineVertex = R"(
layout(location = 0) in vec4 aPositionUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aShape;
uniform vec2 uViewport;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vRect;
flat out vec2 vStep;
void main() {
    vUv = aPositionUv.zw;
    vColor = aColor;
    vRect = aShape;
    vStep = min(abs(aPositionUv.zw - aShape.xy), abs(aPositionUv.zw - aShape.zw));
    gl_Position = vec4(aPositionUv.xy / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Eight copies of one colour blended one over another leave one minus the product of
// what each lets through, whatever their order.
const char* kGlyphOutlineFragment = R"(
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vRect;
flat in vec2 vStep;
uniform sampler2D uAtlas;
out vec4 fragColor;
float Copy(vec2 shift) {
    vec2 uv = vUv - shift * vStep;
    vec2 inside = step(vRect.xy, uv) * step(uv, vRect.zw);
    return vColor.a * inside.x * inside.y * texture(uAtlas, uv).r;
}
void main() {
    float through = (1.0 - Copy(vec2(-1.0, -1.0))) * (1.0 - Copy(vec2(-1.0, 0.0))) *
                    (1.0 - Copy(vec2(-1.0, 1.0))) * (1.0 - Copy(vec2(0.0, -1.0))) *
                    (1.0 - Copy(vec2(0.0, 1.0))) * (1.0 - Copy(vec2(1.0, -1.0))) *
                    (1.0 - Copy(vec2(1.0, 0.0))) * (1.0 - Copy(vec2(1.0, 1.0)));
    fragColor = vec4(vColor.rgb, 1.0 - through);
}
)";

// Turns uv 0..1 into -1..1 measured from the middle of the quad. The colour and the shape numbers
// can be flat because all four vertices of a quad carry the same ones.
const char* kShapeVertex = R"(
layout(location = 0) in vec4 aPositionUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aShape;
uniform vec2 uViewport;
out vec2 vP;
flat out vec4 vColor;
flat out vec4 vShape;
void main() {
    vP = aPositionUv.zw * 2.0 - 1.0;
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPositionUv.xy / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are distances in the quad's own frame, softened over the pixel the vertices
// carry.
const char* kRoundedFragment = R"(
in vec2 vP;
flat in vec4 vColor;
flat in vec4 vShape;
out vec4 fragColor;
void main() {
    float aspect = vShape.z;
    vec2 q = abs(vP) * vec2(aspect, 1.0);
    float r = min(0.5, aspect);
    vec2 e = q - vec2(aspect - r, 1.0 - r);
    float d = length(max(e, 0.0)) + min(max(e.x, e.y), 0.0) - r;
    fragColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d / vShape.w, 0.0, 1.0));
}
)";

// A disc, a ring or a coin as one distance from the centre: the outline is a band of
// half-width vShape.y about radius vShape.x, and a coin's inner band darkens by vShape.z.
const char* kRoundFragment = R"(
in vec2 vP;
flat in vec4 vColor;
flat in vec4 vShape;
out vec4 fragColor;
void main() {
    float d = length(vP);
    float a = clamp(0.5 - (abs(d - vShape.x) - vShape.y) / vShape.w, 0.0, 1.0);
    float band = clamp(0.5 - (abs(d - 0.7) - 0.08) / vShape.w, 0.0, 1.0);
    fragColor = vec4(vColor.rgb * (1.0 - vShape.z * band), vColor.a * a);
}
)";

// The arrow and the soft dot, and any shape cut off clockwise from the top.
const char* kDrawnFragment = R"(
in vec2 vP;
flat in vec4 vColor;
flat in vec4 vShape;
out vec4 fragColor;

float Edge(float d) {
    return clamp(0.5 - d / vShape.w, 0.0, 1.0);
}

void main() {
    int shape = int(vShape.x + 0.5);
    vec2 p = vP;
    vec3 rgb = vColor.rgb;
    float a = 1.0;
    if (shape == 2) {
        a = Edge(length(p) - 1.0);
    } else if (shape == 3) {
        a = Edge(abs(length(p) - 0.82) - 0.18);
    } else if (shape == 4) {
        float aspect = vShape.z;
        vec2 q = abs(p) * vec2(aspect, 1.0);
        float r = min(0.5, aspect);
        vec2 e = q - vec2(aspect - r, 1.0 - r);
        a = Edge(length(max(e, 0.0)) + min(max(e.x, e.y), 0.0) - r);
    } else if (shape == 5) {
        float head = max((abs(p.x) + p.y - 1.0) * 0.7071, -p.y);
        float shaft = max(abs(p.x) - 0.35, abs(p.y + 0.5) - 0.5);
        a = Edge(min(head, shaft));
    } else if (shape == 6) {
        float d = length(p);
        a = Edge(d - 1.0);
        float band = Edge(abs(d - 0.7) - 0.08);
        rgb *= 1.0 - 0.3 * band;
    } else if (shape == 7) {
        a = 1.0 - smoothstep(0.1, 1.0, length(p));
    }
    if (vShape.y < 1.0) {
        float turn = atan(p.x, p.y) / 6.2831853;
        if (turn < 0.0) {
            turn += 1.0;
        }
        a *= step(turn, vShape.y);
    }
    fragColor = vec4(rgb, vColor.a * a);
}
)";

// The index buffer is made for this many quads, 16,384 vertices and 24,576 indices, so one draw
// must not hold more.
constexpr size_t kQuadsPerDraw = 4096;

}  // namespace

// The three are made together in Init, so a zero array stands for none of them having been made.
Batch2D::~Batch2D() {
    if (array_ != 0) {
        glDeleteVertexArrays(1, &array_);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
    }
}

// The programs are built first and the first failure ends it, before any buffer exists. The error
// string is handed to each build.
bool Batch2D::Init(std::string* error) {
    if (!flat_.Build(kFlatVertex, kFlatFragment, error) ||
        !glyph_.Build(kGlyphVertex, kGlyphFragment, error) ||
        !glyphOutline_.Build(kGlyphOutlineVertex, kGlyphOutlineFragment, error) ||
        !rounded_.Build(kShapeVertex, kRoundedFragment, error) ||
        !round_.Build(kShapeVertex, kRoundFragment, error) ||
        !drawn_.Build(kShapeVertex, kDrawnFragment, error)) {
        return false;
    }
    glGenVertexArrays(1, &array_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // While bound, the vertex array records the attribute layout and the index buffer, so Flush
    // needs to bind just the array to get both back.
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    // Position and uv are read as four floats from the very start of Vertex, so they must stay its
    // first members, in that order.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    // Bytes normalised to 0..1: 255 arrives in the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, shape)));

    std::vector<uint32_t> indices;
    indices.reserve(kQuadsPerDraw * 6);
    for (uint32_t quad = 0; quad < kQuadsPerDraw; ++quad) {
        const uint32_t v = quad * 4;
        // Two triangles sharing the diagonal from the first corner to the third. Quad 1 gives 4,
        // 5, 6 and 4, 6, 7, which fits the corner order used in Add. The pattern never changes, so
        // it is uploaded once.
        indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Unbound so that later buffer bindings elsewhere do not alter the recorded index buffer.
    glBindVertexArray(0);
    vertices_.reserve(kQuadsPerDraw * 4);
    return true;
}

void Batch2D::Begin(glm::ivec2 viewport, GLuint atlas) {
    // At least one pixel each way, because the vertex shaders divide by it.
    viewport_ = glm::max(viewport, glm::ivec2(1));
    atlas_ = atlas;
    vertices_.clear();
    runs_.clear();
}

Batch2D::Fill Batch2D::FillOf(const Quad2D& quad) {
    // Comes before the shape, since the drawn shader is the one that can cut a shape off at an
    // angle. A whole shape goes on to the simpler shaders where it has one.
    if (quad.radialFill < 1.0f) {
        return Fill::Drawn;
    }
    switch (quad.shape) {
        case Shape::Rectangle:
            // Exactly 255: a rectangle of alpha 254 already has to be blended.
            return quad.color.a == 255 ? Fill::Opaque : Fill::Flat;
        case Shape::Glyph:
            return Fill::Glyph;
        case Shape::GlyphOutline:
            return Fill::GlyphOutline;
        case Shape::Rounded:
            return Fill::Rounded;
        case Shape::Circle:
        case Shape::Ring:
        case Shape::Coin:
            return Fill::Round;
        default:
            return Fill::Drawn;
    }
}

// Opaque and flat quads share a program; they differ just in whether Flush blends them.
const GlProgram& Batch2D::ProgramFor(Fill fill) const {
    switch (fill) {
        case Fill::Opaque:
        case Fill::Flat:
            return flat_;
        case Fill::Glyph:
            return glyph_;
        case Fill::GlyphOutline:
            return glyphOutline_;
        case Fill::Rounded:
            return rounded_;
        case Fill::Round:
            return round_;
        case Fill::Drawn:
            break;
    }
    return drawn_;
}

void Batch2D::Add(const Quad2D& given) {
    // A full batch is drawn before the quad is added, so Add itself may issue OpenGL calls. Flush
    // empties the runs too, and the new quad starts again at index 0.
    if (vertices_.size() >= kQuadsPerDraw * 4) {
        Flush();
    }
    Quad2D quad = given;
    const Fill fill = FillOf(quad);
    // The quad grows by the outline on every side and its uv range by the same proportion, so the
    // glyph keeps its size. A glyph 20 pixels wide over 0.1 of the atlas with an outline of 2
    // reaches 0.01 further: 24 pixels over 0.12. A reversed uv range gives a negative reach and so
    // still grows outwards.
    if (fill == Fill::GlyphOutline) {
        const glm::vec2 size = glm::max(quad.max - quad.min, glm::vec2(1e-3f));
        const glm::vec2 reach = quad.outline * (quad.uvMax - quad.uvMin) / size;
        quad.min -= quad.outline;
        quad.max += quad.outline;
        quad.uvMin -= reach;
        quad.uvMax += reach;
    }
    const size_t quadIndex = vertices_.size() / 4;
    // A run is a stretch of neighbouring quads of one fill. It tells Flush the kind of each quad
    // and does not settle the order of drawing.
    if (runs_.empty() || runs_.back().fill != fill) {
        runs_.push_back({fill, quadIndex, 0});
    }
    ++runs_.back().quads;
    // The shape spans -1..1 over its uv range; a rounded box's across is scaled by its
    // aspect, so one pixel is the same size both ways. Turning keeps the sizes.
    const glm::vec2 size = glm::max(glm::abs(quad.max - quad.min), glm::vec2(1e-3f));
    // A disc 100 pixels wide with uv 0..1 gets 2 / 100 = 0.02, and its edge fades over that
    // distance.
    const glm::vec2 pixel = 2.0f * glm::abs(quad.uvMax - quad.uvMin) / size;
    // On an uneven quad the coarser axis decides: 100 × 50 gives 0.02 and 0.04, so 0.04. The floor
    // keeps the shaders from dividing by zero when the uv range is empty.
    float edge =
        std::max(quad.shape == Shape::Rounded ? pixel.y : std::max(pixel.x, pixel.y), 1e-4f);
    const uint8_t color[4] = {quad.color.r, quad.color.g, quad.color.b, quad.color.a};
    glm::vec2 corners[4] = {quad.min, {quad.max.x, quad.min.y}, quad.max, {quad.min.x, quad.max.y}};
    // Turned about the middle, anticlockwise for a positive angle. The uvs stay with their
    // corners, so the picture turns along.
    if (quad.turn != 0.0f) {
        const glm::vec2 centre = (quad.min + quad.max) * 0.5f;
        const float c = std::cos(quad.turn);
        const float s = std::sin(quad.turn);
        for (glm::vec2& corner : corners) {
            const glm::vec2 d = corner - centre;
            corner = centre + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
        }
    }
    const glm::vec2 uvs[4] = {
        quad.uvMin, {quad.uvMax.x, quad.uvMin.y}, quad.uvMax, {quad.uvMin.x, quad.uvMax.y}};
    // As the drawn shader reads them: the shape's number, the part filled and the aspect. That
    // shader compares plain numbers, so renumbering the Shape enum means changing it too. The
    // rounded shader uses just the aspect.
    float shapeData[3] = {static_cast<float>(quad.shape), quad.radialFill, quad.aspect};
    // A disc, a ring and a coin differ only in their band and a darker rim.
    if (fill == Fill::GlyphOutline) {
        // The atlas may hold a glyph upside down: its uv corners are not in order.
        const glm::vec2 low = glm::min(given.uvMin, given.uvMax);
        const glm::vec2 high = glm::max(given.uvMin, given.uvMax);
        // These are the bounds of the glyph before it grew. The shader drops samples outside them,
        // so neighbours in the atlas do not show in the outline, and takes the distance from the
        // grown corner to them as its shift. The fourth bound can use the edge's place because
        // this shader softens nothing.
        shapeData[0] = low.x;
        shapeData[1] = low.y;
        shapeData[2] = high.x;
        edge = high.y;
    } else if (fill == Fill::Round) {
        const bool ring = quad.shape == Shape::Ring;
        // A ring covers 0.82 ± 0.18, from 0.64 to the rim; a disc or a coin is a band of
        // half-width 1 about the centre. The coin's 0.3 takes 30% off the brightness between 0.62
        // and 0.78.
        shapeData[0] = ring ? 0.82f : 0.0f;
        shapeData[1] = ring ? 0.18f : 1.0f;
        shapeData[2] = quad.shape == Shape::Coin ? 0.3f : 0.0f;
    }
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({corners[i].x,
                             corners[i].y,
                             uvs[i].x,
                             uvs[i].y,
                             {color[0], color[1], color[2], color[3]},
                             {shapeData[0], shapeData[1], shapeData[2], edge}});
    }
}

void Batch2D::Flush() {
    // With nothing to draw, the OpenGL state is left as it was.
    if (vertices_.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    // A quad whose corners run the other way round would vanish with culling on.
    glDisable(GL_CULL_FACE);
    // Alpha has its own factors so that coverage adds up: half over half gives 0.5 + 0.5 × 0.5 =
    // 0.75, where the colour's factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const float viewport[2] = {static_cast<float>(viewport_.x), static_cast<float>(viewport_.y)};
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    boxes_.clear();
    kinds_.clear();
    for (const Run& run : runs_) {
        for (size_t quad = run.firstQuad; quad < run.firstQuad + run.quads; ++quad) {
            const Vertex* corner = &vertices_[quad * 4];
            // Taken over all four corners, because after a turn the first and third no longer
            // bound the quad.
            QuadBox box{corner[0].x, corner[0].y, corner[0].x, corner[0].y};
            for (int i = 1; i < 4; ++i) {
                box = {std::min(box.minX, corner[i].x), std::min(box.minY, corner[i].y),
                       std::max(box.maxX, corner[i].x), std::max(box.maxY, corner[i].y)};
            }
            boxes_.push_back(box);
            kinds_.push_back(static_cast<int>(run.fill));
        }
    }
    // Blending depends on order where quads overlap, so the boxes go in with the kinds. What comes
    // back is the new order as quad numbers, and runs counted in that order.
    GroupQuads(boxes_, kinds_, &order_, &grouped_);
    ordered_.clear();
    // The vertices are copied into the new order, so each group is one unbroken stretch of the
    // buffer and takes one draw call.
    for (const uint32_t quad : order_) {
        ordered_.insert(ordered_.end(), vertices_.begin() + quad * 4,
                        vertices_.begin() + quad * 4 + 4);
    }
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered_.size() * sizeof(Vertex)),
                 ordered_.data(), GL_STREAM_DRAW);
    const GlProgram* used = nullptr;
    for (const QuadRun& group : grouped_) {
        const Run run{static_cast<Fill>(group.kind), group.first, group.count};
        const GlProgram& program = ProgramFor(run.fill);
        // Uniforms belong to a program, so they are set when the program changes. Going between
        // opaque and flat groups keeps the program and changes just the blending.
        if (&program != used) {
            program.Use();
            glUniform2fv(program.Uniform("uViewport"), 1, viewport);
            if (run.fill == Fill::Glyph || run.fill == Fill::GlyphOutline) {
                glUniform1i(program.Uniform("uAtlas"), 0);
            }
            used = &program;
        }
        // An opaque rectangle covers what is under it whatever the blend, so it skips
        // reading the pixels back.
        if (run.fill == Fill::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
        }
        // The offset is in bytes: a group starting at quad 10 begins at index 60, which is byte
        // 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(run.firstQuad * 6 * sizeof(uint32_t)));
    }
    // Blending is left on whatever the last group was. Depth testing and culling stay off, so
    // whoever draws next and needs them must enable them.
    glEnable(GL_BLEND);
    glBindVertexArray(0);
    // The viewport and the atlas are kept, so quads can be added after a flush without another
    // Begin.
    vertices_.clear();
    runs_.clear();
}

}  // namespace client
