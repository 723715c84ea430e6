#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "client/CameraView.h"
#include "client/Gl.h"
#include "client/GlProgram.h"
#include "client/HiddenFloors.h"
#include "client/PrimitiveMeshes.h"
#include "client/SceneSnapshot.h"

namespace client {

// Draws every MeshRenderer as a lit, flat-shaded primitive (striped where it asks, the
// stripes moved by its texture offset): the floors first (highest first, less what higher
// floors resting on them hide), then one instanced draw per shape, plain or striped, for
// the other opaque ones (near to far), so hidden pixels cost little; then soft shadows (a
// blurred dark ellipse under each caster, on the highest floor below it, one for casters
// stacked on the same spot; where several overlap the darkest counts, so the target needs
// an alpha channel), then the see-through ones far to near.
class MeshPass {
public:
    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    bool Init(std::string* error);
    // Clears the target's depth, and its colour to the sky unless a floor fills the view,
    // then draws.
    void Draw(const SceneSnapshot& snapshot, const std::vector<glm::mat4>& posed,
              const CameraView& camera, const glm::vec3& sky);

private:
    struct Instance {
        glm::mat4 model;
        uint8_t color[4];
        float stripes[3];  // striped (1) or not (0), stripes along the length, their offset
    };
    struct Sorted {
        float depth;
        Instance instance;
    };
    struct Shadow {
        float x, y, z, radiusX, radiusZ, alpha;
    };
    // A flat renderer shadows can fall on: its top and its extent on the ground.
    struct Floor {
        float top;
        float minX, minZ, maxX, maxZ;
    };
    // An instance drawn in an order of its own: a floor by its top, a see-through one by
    // its depth.
    struct Ordered {
        float key;
        int mesh;
        Instance instance;
    };

    void Collect(const SceneSnapshot& snapshot, const std::vector<glm::mat4>& posed,
                 const CameraView& camera);
    void FindFloors(const std::vector<glm::mat4>& posed);
    float GroundBelow(float x, float z, float bottom) const;
    void MergeSameShadows();
    void CutHiddenFloors();
    bool FloorFillsView(const CameraView& camera) const;
    void DrawSolids(const CameraView& camera);
    void DrawShadows(const CameraView& camera);
    void DrawTranslucent();
    void DrawInstances(int mesh, size_t firstInstance, size_t count);
    void PointInstances(size_t firstInstance);
    static size_t ListOf(int mesh, const Instance& instance);
    const GlProgram& ProgramFor(const Instance& instance) const;
    static void Use(const GlProgram& program, const GlProgram** used);

    PrimitiveMeshes meshes_;
    GlProgram plain_;
    GlProgram striped_;
    GlProgram shadowAlpha_;
    GlProgram shadowDarken_;
    GLuint meshArray_ = 0;
    GLuint shadowArray_ = 0;
    GLuint instanceBuffer_ = 0;
    GLuint shadowBuffer_ = 0;
    GLuint cornerBuffer_ = 0;

    std::vector<std::vector<Sorted>> byMesh_;  // by ListOf
    std::vector<Instance> uploaded_;
    std::vector<Shadow> shadows_;
    std::vector<Ordered> floorsSeen_;
    std::vector<Ordered> cuttableFloors_;
    std::vector<FloorBox> floorBoxes_;
    std::vector<FloorPart> floorParts_;
    std::vector<Ordered> translucent_;
    std::vector<size_t> order_;
    std::vector<Floor> floors_;
};

}  // namespace client
