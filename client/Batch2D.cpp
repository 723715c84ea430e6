#include "client/Batch2D.h"

#include <cmath>
#include <cstddef>

#include <glm/common.hpp>

namespace client {
namespace {

const char* kVertex = R"(
layout(location = 0) in vec4 aPositionUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aShape;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec3 vShape;
void main() {
    vUv = aPositionUv.zw;
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPositionUv.xy / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are distances in the quad's own frame, softened over one pixel.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;

float Edge(float d) {
    float w = max(fwidth(d), 1e-4);
    return clamp(0.5 - d / w, 0.0, 1.0);
}

void main() {
    int shape = int(vShape.x + 0.5);
    float aspect = vShape.z;
    vec2 p = vUv * 2.0 - 1.0;
    vec3 rgb = vColor.rgb;
    float a = 1.0;
    if (shape == 1) {
        a = texture(uAtlas, vUv).r;
    } else if (shape == 2) {
        a = Edge(length(p) - 1.0);
    } else if (shape == 3) {
        a = Edge(abs(length(p) - 0.82) - 0.18);
    } else if (shape == 4) {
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

constexpr size_t kQuadsPerDraw = 4096;

}  // namespace

Batch2D::~Batch2D() {
    if (array_ != 0) {
        glDeleteVertexArrays(1, &array_);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
    }
}

bool Batch2D::Init(std::string* error) {
    if (!program_.Build(kVertex, kFragment, error)) {
        return false;
    }
    glGenVertexArrays(1, &array_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, shape)));

    std::vector<uint32_t> indices;
    indices.reserve(kQuadsPerDraw * 6);
    for (uint32_t quad = 0; quad < kQuadsPerDraw; ++quad) {
        const uint32_t v = quad * 4;
        indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    vertices_.reserve(kQuadsPerDraw * 4);
    return true;
}

void Batch2D::Begin(glm::ivec2 viewport, GLuint atlas) {
    viewport_ = glm::max(viewport, glm::ivec2(1));
    atlas_ = atlas;
    vertices_.clear();
}

void Batch2D::Add(const Quad2D& quad) {
    if (vertices_.size() >= kQuadsPerDraw * 4) {
        Flush();
    }
    const float shape = static_cast<float>(quad.shape);
    const uint8_t color[4] = {quad.color.r, quad.color.g, quad.color.b, quad.color.a};
    glm::vec2 corners[4] = {quad.min, {quad.max.x, quad.min.y}, quad.max, {quad.min.x, quad.max.y}};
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
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({corners[i].x,
                             corners[i].y,
                             uvs[i].x,
                             uvs[i].y,
                             {color[0], color[1], color[2], color[3]},
                             shape,
                             quad.radialFill,
                             quad.aspect});
    }
}

void Batch2D::Flush() {
    if (vertices_.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(program_.Uniform("uViewport"), static_cast<float>(viewport_.x),
                static_cast<float>(viewport_.y));
    glUniform1i(program_.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_INT,
                   nullptr);
    glBindVertexArray(0);
    vertices_.clear();
}

}  // namespace client
