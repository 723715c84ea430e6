#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "client/Gl.h"

namespace client {

enum class Primitive { Box, Plane, Cylinder, Sphere, Capsule };
// Round shapes come fine, or coarse for those only a few pixels across: there the extra
// sides would not show, but a software renderer would still pay for every vertex.
enum class Detail { Fine, Coarse };

// A unit shape's corners and its triangles, counter-clockwise seen from outside.
struct UnitShape {
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
};
// A capsule's round ends stay round once it is scaled to `capsuleRatio` times as tall as
// it is wide; the other shapes ignore the ratio.
UnitShape MakeShape(Primitive primitive, Detail detail, float capsuleRatio);

// "box", "plane", "cylinder", "sphere", "capsule"; anything else draws as a box.
Primitive ParsePrimitive(const std::string& name);

// The unit shapes every MeshRenderer is drawn from, in one vertex and one index buffer
// (each triangle's last corner carrying the face's outward normal, the others shared):
// a box, plane, cylinder and sphere of extent 1 around the origin, and capsules by their
// height-to-width ratio (a capsule's round ends must not stretch with its height), each
// made the first time it is asked for.
class PrimitiveMeshes {
public:
    struct Range {
        GLsizei first = 0;  // in indices
        GLsizei count = 0;
    };

    PrimitiveMeshes() = default;
    ~PrimitiveMeshes();
    PrimitiveMeshes(const PrimitiveMeshes&) = delete;
    PrimitiveMeshes& operator=(const PrimitiveMeshes&) = delete;

    void Init();
    // The mesh for a primitive of the given local size (only capsules depend on it).
    int Find(Primitive primitive, const glm::vec3& size, Detail detail);
    const Range& range(int mesh) const { return ranges_[static_cast<size_t>(mesh)]; }

    // Binds the shape buffers to the vertex array that is bound (attribute 0: position,
    // kNormalAttribute: the face's normal), uploading any shape made since the last call.
    void Bind();
    static constexpr GLuint kNormalAttribute = 7;

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    struct CapsuleMesh {
        int ratioStep;
        Detail detail;
        int mesh;
    };

    int Add(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices);

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Range> ranges_;
    std::vector<CapsuleMesh> capsules_;
    int fixed_[2][4] = {};  // by detail, then primitive
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    bool dirty_ = true;
};

}  // namespace client
