#include "client/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>

namespace client {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCapsuleRatioStep = 0.1f;
// Two triangles whose normals agree this closely are halves of one flat quad.
constexpr float kSamePlane = 0.99999f;

// Sides around a round shape, and bands from pole to pole (even, so a capsule's straight
// part meets a ring at the equator).
struct Roundness {
    uint32_t segments;
    int rings;
};
constexpr Roundness kRoundness[2] = {{12, 8}, {8, 6}};  // by Detail

// Triangles are stored counter-clockwise seen from outside. Every shape is convex around
// the origin, so a triangle facing the origin is simply turned round.
class Builder {
public:
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;

    uint32_t Vertex(const glm::vec3& p) {
        positions.push_back(p);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec3& pa = positions[a];
        const glm::vec3& pb = positions[b];
        const glm::vec3& pc = positions[c];
        const glm::vec3 normal = glm::cross(pb - pa, pc - pa);
        if (glm::dot(normal, normal) < 1e-14f) {
            return;  // collapsed at a pole
        }
        if (glm::dot(normal, (pa + pb + pc) / 3.0f) < 0.0f) {
            std::swap(b, c);
        }
        indices.insert(indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

void AddBox(Builder& out) {
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-0.5f, 0.5f}) {
            const glm::vec3 n = axes[axis] * side;
            const glm::vec3 u = axes[(axis + 1) % 3] * 0.5f;
            const glm::vec3 v = axes[(axis + 2) % 3] * 0.5f;
            out.Quad(out.Vertex(n - u - v), out.Vertex(n + u - v), out.Vertex(n + u + v),
                     out.Vertex(n - u + v));
        }
    }
}

void AddPlane(Builder& out) {
    // Flat through the origin, so the facing rule cannot apply: it faces up, and from
    // below it is culled as a floor should be.
    const uint32_t a = out.Vertex({-0.5f, 0.0f, -0.5f});
    const uint32_t b = out.Vertex({-0.5f, 0.0f, 0.5f});
    const uint32_t c = out.Vertex({0.5f, 0.0f, 0.5f});
    const uint32_t d = out.Vertex({0.5f, 0.0f, -0.5f});
    out.indices.insert(out.indices.end(), {a, b, c, a, c, d});
}

// A ring of vertices around the y axis.
uint32_t Ring(Builder& out, uint32_t segments, float y, float radius) {
    const uint32_t first = static_cast<uint32_t>(out.positions.size());
    for (uint32_t i = 0; i < segments; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.Vertex({std::cos(angle) * radius, y, std::sin(angle) * radius});
    }
    return first;
}

void JoinRings(Builder& out, uint32_t segments, uint32_t lower, uint32_t upper) {
    for (uint32_t i = 0; i < segments; ++i) {
        const uint32_t next = (i + 1) % segments;
        out.Quad(lower + i, lower + next, upper + next, upper + i);
    }
}

void CapRing(Builder& out, uint32_t segments, uint32_t ring, float y) {
    const uint32_t centre = out.Vertex({0, y, 0});
    for (uint32_t i = 0; i < segments; ++i) {
        out.Triangle(centre, ring + i, ring + (i + 1) % segments);
    }
}

void AddCylinder(Builder& out, Roundness round) {
    const uint32_t segments = round.segments;
    const uint32_t bottom = Ring(out, segments, -0.5f, 0.5f);
    const uint32_t top = Ring(out, segments, 0.5f, 0.5f);
    JoinRings(out, segments, bottom, top);
    CapRing(out, segments, bottom, -0.5f);
    CapRing(out, segments, top, 0.5f);
}

// A sphere of diameter 1 split at the equator by a straight part `straight` long, all
// squeezed to a height of 1: with straight = 0 a sphere, otherwise a capsule whose ends
// are round once scaled to a height `ratio` times its width.
void AddRounded(Builder& out, Roundness round, float ratio) {
    const uint32_t segments = round.segments;
    const float capRadiusY = 0.5f / ratio;
    const float halfStraight = 0.5f - capRadiusY;
    const int half = round.rings / 2;
    std::vector<uint32_t> rings;
    for (int i = 1; i < round.rings; ++i) {
        const float polar = kPi * static_cast<float>(i) / static_cast<float>(round.rings);
        const float y = std::cos(polar) * capRadiusY;
        const float radius = std::sin(polar) * 0.5f;
        if (i == half && halfStraight > 0.0f) {
            rings.push_back(Ring(out, segments, halfStraight, radius));
            rings.push_back(Ring(out, segments, -halfStraight, radius));
            continue;
        }
        rings.push_back(Ring(out, segments, y + (i < half ? halfStraight : -halfStraight), radius));
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        JoinRings(out, segments, rings[i], rings[i + 1]);
    }
    CapRing(out, segments, rings.front(), 0.5f);
    CapRing(out, segments, rings.back(), -0.5f);
}

}  // namespace

Primitive ParsePrimitive(const std::string& name) {
    if (name == "plane")
        return Primitive::Plane;
    if (name == "cylinder")
        return Primitive::Cylinder;
    if (name == "sphere")
        return Primitive::Sphere;
    if (name == "capsule")
        return Primitive::Capsule;
    return Primitive::Box;
}

UnitShape MakeShape(Primitive primitive, Detail detail, float capsuleRatio) {
    const Roundness round = kRoundness[static_cast<int>(detail)];
    Builder out;
    switch (primitive) {
        case Primitive::Box:
            AddBox(out);
            break;
        case Primitive::Plane:
            AddPlane(out);
            break;
        case Primitive::Cylinder:
            AddCylinder(out, round);
            break;
        case Primitive::Sphere:
            AddRounded(out, round, 1.0f);
            break;
        case Primitive::Capsule:
            AddRounded(out, round, capsuleRatio);
            break;
    }
    return {std::move(out.positions), std::move(out.indices)};
}

PrimitiveMeshes::~PrimitiveMeshes() {
    if (vertexBuffer_ != 0) {
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
    }
}

void PrimitiveMeshes::Init() {
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    for (const Detail detail : {Detail::Fine, Detail::Coarse}) {
        int* meshes = fixed_[static_cast<int>(detail)];
        for (const Primitive primitive :
             {Primitive::Box, Primitive::Plane, Primitive::Cylinder, Primitive::Sphere}) {
            const int i = static_cast<int>(primitive);
            // Boxes and planes have no curve to lose: both details share one mesh.
            const bool curved = primitive == Primitive::Cylinder || primitive == Primitive::Sphere;
            if (detail == Detail::Coarse && !curved) {
                meshes[i] = fixed_[static_cast<int>(Detail::Fine)][i];
                continue;
            }
            const UnitShape shape = MakeShape(primitive, detail, 1.0f);
            meshes[i] = Add(shape.positions, shape.indices);
        }
    }
}

int PrimitiveMeshes::Find(Primitive primitive, const glm::vec3& size, Detail detail) {
    if (primitive != Primitive::Capsule) {
        return fixed_[static_cast<int>(detail)][static_cast<int>(primitive)];
    }
    const float width = std::max(std::max(size.x, size.z), 1e-4f);
    const int step =
        std::clamp(static_cast<int>(std::lround(size.y / width / kCapsuleRatioStep)), 10, 100);
    for (const CapsuleMesh& capsule : capsules_) {
        if (capsule.ratioStep == step && capsule.detail == detail) {
            return capsule.mesh;
        }
    }
    const UnitShape shape =
        MakeShape(Primitive::Capsule, detail, static_cast<float>(step) * kCapsuleRatioStep);
    const int mesh = Add(shape.positions, shape.indices);
    capsules_.push_back({step, detail, mesh});
    return mesh;
}

// A triangle is lit from its last corner alone (OpenGL ES's provoking vertex), so each
// face needs one corner of its own, carrying its normal, and shares the rest with its
// neighbours: a sphere has a fifth of the vertices it would with every corner its own. The
// two triangles of a flat quad share the corner they are lit from.
int PrimitiveMeshes::Add(const std::vector<glm::vec3>& positions,
                         const std::vector<uint32_t>& indices) {
    Range range;
    range.first = static_cast<GLsizei>(indices_.size());
    range.count = static_cast<GLsizei>(indices.size());
    const size_t firstVertex = vertices_.size();
    std::vector<bool> lights;  // by vertex of this shape: some face is lit from it
    const auto shared = [&](const glm::vec3& position) {
        for (size_t v = firstVertex; v < vertices_.size(); ++v) {
            if (vertices_[v].position == position) {
                return v;
            }
        }
        vertices_.push_back({position, glm::vec3(0.0f)});
        lights.push_back(false);
        return vertices_.size() - 1;
    };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3 p[3] = {positions[indices[i]], positions[indices[i + 1]],
                                positions[indices[i + 2]]};
        const glm::vec3 normal = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
        size_t corner[3];
        for (int k = 0; k < 3; ++k) {
            corner[k] = shared(p[k]);
        }
        // Lit from a corner already lighting this face's plane, else from a free corner,
        // else from a copy of one.
        int lit = -1;
        for (size_t v = firstVertex; v < vertices_.size() && lit < 0; ++v) {
            for (int k = 0; k < 3; ++k) {
                if (lights[v - firstVertex] && vertices_[v].position == p[k] &&
                    glm::dot(vertices_[v].normal, normal) > kSamePlane) {
                    corner[k] = v;
                    lit = k;
                    break;
                }
            }
        }
        for (int k = 0; k < 3 && lit < 0; ++k) {
            if (!lights[corner[k] - firstVertex]) {
                lit = k;
            }
        }
        if (lit < 0) {
            lit = 0;
            vertices_.push_back({p[0], glm::vec3(0.0f)});
            lights.push_back(false);
            corner[0] = vertices_.size() - 1;
        }
        if (!lights[corner[lit] - firstVertex]) {
            lights[corner[lit] - firstVertex] = true;
            vertices_[corner[lit]].normal = normal;
        }
        // Turned round so the lit corner comes last; the winding stays.
        for (int k = 1; k <= 3; ++k) {
            indices_.push_back(static_cast<uint32_t>(corner[(lit + k) % 3]));
        }
    }
    ranges_.push_back(range);
    dirty_ = true;
    return static_cast<int>(ranges_.size() - 1);
}

void PrimitiveMeshes::Bind() {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    if (dirty_) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                     GL_STATIC_DRAW);
        dirty_ = false;
    }
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(kNormalAttribute);
    glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
}

}  // namespace client
