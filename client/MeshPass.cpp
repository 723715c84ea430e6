#include "client/MeshPass.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <glm/matrix.hpp>

#include "client/HiddenFloors.h"
#include "engine/render/MeshRenderer.h"

namespace client {
namespace {

// Flat shading: each face is lit once, at a corner, from its own normal; the model's
// cofactor matrix keeps that normal square to the face under any scale. Striped shapes
// lighten every other texture unit along their length. Plain shapes get a program without
// the stripes: a software rasteriser pays for every varying on every pixel, and the floors
// alone cover the screen.
const char* kSolidVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aModel0;
layout(location = 2) in vec4 aModel1;
layout(location = 3) in vec4 aModel2;
layout(location = 4) in vec4 aModel3;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec3 aStripes;
layout(location = 7) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uSun;
flat out vec4 vLit;
#ifdef STRIPED
out float vStripe;
#endif
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vec3 x = aModel0.xyz;
    vec3 y = aModel1.xyz;
    vec3 z = aModel2.xyz;
    vec3 m = mat3(cross(y, z), cross(z, x), cross(x, y)) * aNormal;
    vec3 n = m * inversesqrt(max(dot(m, m), 1e-30));
    if (dot(n, uEye - world.xyz) < 0.0) {
        n = -n;
    }
    float sun = max(dot(n, uSun), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vLit = vec4(aColor.rgb * (0.36 + 0.24 * sky + 0.5 * sun), aColor.a);
#ifdef STRIPED
    vStripe = (aPosition.z + 0.5) * aStripes.y + aStripes.z;
#else
    vLit.rgb = min(vLit.rgb, vec3(1.0));
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kSolidFragment = R"(
flat in vec4 vLit;
#ifdef STRIPED
in float vStripe;
#endif
out vec4 fragColor;
void main() {
#ifdef STRIPED
    vec3 lit = mix(vLit.rgb, vec3(1.0), 0.14 * step(0.5, fract(vStripe)));
    fragColor = vec4(min(lit, vec3(1.0)), vLit.a);
#else
    fragColor = vLit;
#endif
}
)";

// Two passes over the same ellipses, each by a program of its own, so that the second
// interpolates nothing. The first keeps, in the target's alpha, one minus the darkest
// shadow on each pixel; the second darkens each pixel by that once and puts the alpha back
// to 1. A stack of bills or a figure's parts, one over another, so casts one shadow
// instead of a black blot. The passes must cover the same pixels, hence the invariant
// position.
const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCentre;
layout(location = 2) in vec3 aRadiiAlpha;
uniform mat4 uViewProjection;
invariant gl_Position;
#ifndef DARKEN
out vec2 vLocal;
flat out float vAlpha;
#endif
void main() {
#ifndef DARKEN
    vLocal = aCorner;
    vAlpha = aRadiiAlpha.z;
#endif
    vec3 p = aCentre + vec3(aCorner.x * aRadiiAlpha.x, 0.0, aCorner.y * aRadiiAlpha.y);
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const char* kShadowFragment = R"(
#ifndef DARKEN
in vec2 vLocal;
flat in float vAlpha;
#endif
out vec4 fragColor;
void main() {
#ifdef DARKEN
    fragColor = vec4(0.05, 0.05, 0.12, 1.0);
#else
    float d = length(vLocal);
    fragColor = vec4(0.0, 0.0, 0.0, 1.0 - vAlpha * (1.0 - smoothstep(0.25, 1.0, d)));
#endif
}
)";

// Toward the sun: high, from the south-west, so faces towards the camera are lit.
const glm::vec3 kSun = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.4f));
constexpr char kStripes[] = "stripes";
constexpr float kShadowLift = 0.015f;
// How far below and beside a caster its shadow can fall (it fades out by 5 units up).
constexpr float kShadowReach = 6.0f;
constexpr int kShadowCorners = 8;
constexpr float kFloorArea = 4.0f;  // square units; smaller flat things are pads and bills
// Round shapes whose bounding ball is smaller on screen than this draw with fewer sides.
constexpr float kCoarseBelowPixels = 16.0f;

// Whether the renderer is striped, its stripes along its length and where they start.
// Bands across the length look the same wherever they start across it, so only the offset
// along counts; they repeat every texture unit, so only its fraction is sent, and a long
// session's offset stays exact on the GPU.
void SetStripes(const engine::MeshRenderer& renderer, float* stripes) {
    stripes[0] = renderer.texture == kStripes ? 1.0f : 0.0f;
    stripes[1] = renderer.textureScale.y;
    stripes[2] = renderer.textureOffset.y - std::floor(renderer.textureOffset.y);
}

// Floors are the wide, thin renderers: ground, rooms, streets, mats.
bool IsFloor(const glm::vec3& extent) {
    return extent.y < 0.3f && 4.0f * extent.x * extent.z > kFloorArea;
}

// Square to the world's axes, so that its footprint is its extent.
bool Upright(const glm::mat4& m) {
    constexpr float kLean = 1e-6f;
    return std::abs(m[0][1]) < kLean && std::abs(m[0][2]) < kLean && std::abs(m[1][0]) < kLean &&
           std::abs(m[1][2]) < kLean && std::abs(m[2][0]) < kLean && std::abs(m[2][1]) < kLean;
}

glm::vec3 HalfExtent(const glm::mat4& m) {
    glm::vec3 extent;
    for (int axis = 0; axis < 3; ++axis) {
        extent[axis] = 0.5f * (std::abs(m[0][axis]) + std::abs(m[1][axis]) + std::abs(m[2][axis]));
    }
    return extent;
}

}  // namespace

MeshPass::~MeshPass() {
    if (meshArray_ != 0) {
        glDeleteVertexArrays(1, &meshArray_);
        glDeleteVertexArrays(1, &shadowArray_);
        GLuint buffers[] = {instanceBuffer_, shadowBuffer_, cornerBuffer_};
        glDeleteBuffers(3, buffers);
    }
}

bool MeshPass::Init(std::string* error) {
    const std::string striped = "#define STRIPED\n";
    const std::string darken = "#define DARKEN\n";
    if (!plain_.Build(kSolidVertex, kSolidFragment, error) ||
        !striped_.Build((striped + kSolidVertex).c_str(), (striped + kSolidFragment).c_str(),
                        error) ||
        !shadowAlpha_.Build(kShadowVertex, kShadowFragment, error) ||
        !shadowDarken_.Build((darken + kShadowVertex).c_str(), (darken + kShadowFragment).c_str(),
                             error)) {
        return false;
    }
    meshes_.Init();
    glGenVertexArrays(1, &meshArray_);
    glGenVertexArrays(1, &shadowArray_);
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &shadowBuffer_);
    glGenBuffers(1, &cornerBuffer_);

    glBindVertexArray(shadowArray_);
    // An octagon just around the unit circle, as a strip zig-zagging from one side to the
    // other: the shadow is nothing outside the circle, and a square around it would shade
    // a fifth more pixels, twice over.
    float corners[2 * kShadowCorners];
    for (int i = 0; i < kShadowCorners; ++i) {
        const int k = (i % 2 == 0) ? i / 2 : kShadowCorners - 1 - i / 2;
        const float angle = glm::radians(22.5f + 45.0f * static_cast<float>(k));
        corners[2 * i] = std::cos(angle) / std::cos(glm::radians(22.5f));
        corners[2 * i + 1] = std::sin(angle) / std::cos(glm::radians(22.5f));
    }
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Shadow), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Shadow),
                          reinterpret_cast<const void*>(offsetof(Shadow, radiusX)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

void MeshPass::Draw(const SceneSnapshot& snapshot, const std::vector<glm::mat4>& posed,
                    const CameraView& camera, const glm::vec3& sky) {
    Collect(snapshot, posed, camera);
    // Where a floor fills the whole view no sky shows, and clearing to it would only write
    // every pixel once more.
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(FloorFillsView(camera) ? GL_DEPTH_BUFFER_BIT
                                   : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Shapes wind counter-clockwise seen from outside; the left-handed view mirrors that.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    DrawSolids(camera);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawShadows(camera);
    DrawTranslucent();
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    // Handed over at once, so a software renderer's threads rasterise the 3D view while
    // this thread lays out the interface.
    glFlush();
}

// Whether one plain floor is under every pixel: the screen's corners, seen through, meet its
// top inside it and between the near and far planes. The view of a plane is the figure its
// corners make, and a floor's top is convex, so the corners are enough.
bool MeshPass::FloorFillsView(const CameraView& camera) const {
    const glm::mat4 unproject = glm::inverse(camera.viewProjection);
    glm::vec3 nearPoints[4];
    glm::vec3 farPoints[4];
    for (int corner = 0; corner < 4; ++corner) {
        const float x = (corner & 1) != 0 ? 1.0f : -1.0f;
        const float y = (corner & 2) != 0 ? 1.0f : -1.0f;
        const glm::vec4 nearPoint = unproject * glm::vec4(x, y, -1.0f, 1.0f);
        const glm::vec4 farPoint = unproject * glm::vec4(x, y, 1.0f, 1.0f);
        nearPoints[corner] = glm::vec3(nearPoint) / nearPoint.w;
        farPoints[corner] = glm::vec3(farPoint) / farPoint.w;
    }
    for (const FloorBox& floor : floorBoxes_) {
        bool fills = true;
        for (int corner = 0; corner < 4 && fills; ++corner) {
            const glm::vec3& from = nearPoints[corner];
            const glm::vec3 along = farPoints[corner] - from;
            const float t = along.y != 0.0f ? (floor.top - from.y) / along.y : -1.0f;
            const glm::vec3 hit = from + along * t;
            fills = t >= 0.0f && t <= 1.0f && hit.x >= floor.minX && hit.x <= floor.maxX &&
                    hit.z >= floor.minZ && hit.z <= floor.maxZ;
        }
        if (fills) {
            return true;
        }
    }
    return false;
}

void MeshPass::FindFloors(const std::vector<glm::mat4>& posed) {
    floors_.clear();
    for (const glm::mat4& m : posed) {
        const glm::vec3 extent = HalfExtent(m);
        if (IsFloor(extent)) {
            floors_.push_back({m[3].y + extent.y, m[3].x - extent.x, m[3].z - extent.z,
                               m[3].x + extent.x, m[3].z + extent.z});
        }
    }
}

float MeshPass::GroundBelow(float x, float z, float bottom) const {
    float ground = 0.0f;
    bool found = false;
    for (const Floor& floor : floors_) {
        if (x >= floor.minX && x <= floor.maxX && z >= floor.minZ && z <= floor.maxZ &&
            floor.top <= bottom + 0.05f && (!found || floor.top > ground)) {
            ground = floor.top;
            found = true;
        }
    }
    return ground;
}

void MeshPass::Collect(const SceneSnapshot& snapshot, const std::vector<glm::mat4>& posed,
                       const CameraView& camera) {
    for (std::vector<Sorted>& list : byMesh_) {
        list.clear();
    }
    shadows_.clear();
    translucent_.clear();
    floorsSeen_.clear();
    cuttableFloors_.clear();
    FindFloors(posed);

    for (size_t i = 0; i < posed.size(); ++i) {
        const engine::MeshRenderer& renderer = *snapshot.meshes[i].renderer;
        if (renderer.color.a == 0) {
            continue;
        }
        const glm::vec3 centre(posed[i][3]);
        const glm::vec3 extent = HalfExtent(posed[i]);
        const float radius = glm::length(extent);
        const bool seen = camera.MaySee(centre, radius);
        // What is out of view draws nothing, but may still cast a shadow into it.
        if (!seen && (!renderer.castShadow || !camera.MaySee(centre, radius + kShadowReach))) {
            continue;
        }
        const Primitive primitive = ParsePrimitive(renderer.primitive);
        const float depth = camera.Depth(centre);
        const Detail detail = radius * camera.PixelsPerUnit(depth) < kCoarseBelowPixels
                                  ? Detail::Coarse
                                  : Detail::Fine;
        const int mesh = meshes_.Find(primitive, renderer.size, detail);
        if (seen) {
            Instance instance{
                posed[i],
                {renderer.color.r, renderer.color.g, renderer.color.b, renderer.color.a},
                {}};
            SetStripes(renderer, instance.stripes);
            if (renderer.color.a < 255) {
                translucent_.push_back({depth, mesh, instance});
            } else if (IsFloor(extent)) {
                // Plain upright boxes can be cut into pieces without changing a pixel.
                const bool cuttable =
                    primitive == Primitive::Box && Upright(posed[i]) && instance.stripes[0] == 0.0f;
                (cuttable ? cuttableFloors_ : floorsSeen_)
                    .push_back({centre.y + extent.y, mesh, instance});
            } else {
                const size_t list = ListOf(mesh, instance);
                if (list >= byMesh_.size()) {
                    byMesh_.resize(list + 1);
                }
                byMesh_[list].push_back({depth, instance});
            }
        }

        if (!renderer.castShadow || primitive == Primitive::Plane || renderer.color.a < 128) {
            continue;
        }
        const float bottom = centre.y - extent.y;
        // Pads and mats lying on a floor are part of it.
        if (extent.y < 0.12f && 4.0f * extent.x * extent.z > 0.6f) {
            continue;
        }
        const float ground = GroundBelow(centre.x, centre.z, bottom);
        const glm::vec2 radii = glm::vec2(extent.x, extent.z) * 1.1f + 0.06f;
        if (!camera.MaySee({centre.x, ground, centre.z}, std::max(radii.x, radii.y))) {
            continue;
        }
        const float height = std::max(bottom - ground, 0.0f);
        const float fade = std::clamp(1.0f - height / 5.0f, 0.15f, 1.0f);
        const float bulk = std::clamp(1.6f / std::max(extent.x, extent.z), 0.25f, 1.0f);
        shadows_.push_back(
            {centre.x, ground + kShadowLift, centre.z, radii.x, radii.y, 0.42f * fade * bulk});
    }
    MergeSameShadows();
    CutHiddenFloors();
}

// Only the pieces of the plain floors that higher ones leave in view are drawn.
void MeshPass::CutHiddenFloors() {
    floorBoxes_.clear();
    for (const Ordered& floor : cuttableFloors_) {
        const glm::mat4& m = floor.instance.model;
        const glm::vec3 extent = HalfExtent(m);
        floorBoxes_.push_back({m[3].x - extent.x, m[3].z - extent.z, m[3].x + extent.x,
                               m[3].z + extent.z, m[3].y - extent.y, m[3].y + extent.y});
    }
    VisibleFloorParts(floorBoxes_, &floorParts_);
    for (const FloorPart& part : floorParts_) {
        const Ordered& floor = cuttableFloors_[part.floor];
        const FloorBox& whole = floorBoxes_[part.floor];
        Ordered piece = floor;
        glm::mat4& m = piece.instance.model;
        m[0] *= (part.box.maxX - part.box.minX) / (whole.maxX - whole.minX);
        m[2] *= (part.box.maxZ - part.box.minZ) / (whole.maxZ - whole.minZ);
        m[3].x = 0.5f * (part.box.minX + part.box.maxX);
        m[3].z = 0.5f * (part.box.minZ + part.box.maxZ);
        floorsSeen_.push_back(piece);
    }
}

// A stack of bills casts one ellipse per bill, the same but for its strength. Only the
// darkest of them shows, so it alone is drawn: a tall stack costs one shadow, not dozens.
void MeshPass::MergeSameShadows() {
    const auto place = [](const Shadow& s) {
        return std::tie(s.x, s.z, s.y, s.radiusX, s.radiusZ);
    };
    std::sort(shadows_.begin(), shadows_.end(), [&place](const Shadow& a, const Shadow& b) {
        return place(a) < place(b) || (place(a) == place(b) && a.alpha > b.alpha);
    });
    shadows_.erase(
        std::unique(shadows_.begin(), shadows_.end(),
                    [&place](const Shadow& a, const Shadow& b) { return place(a) == place(b); }),
        shadows_.end());
}

void MeshPass::PointInstances(size_t firstInstance) {
    const size_t stride = sizeof(Instance);
    const char* base = reinterpret_cast<const char*>(firstInstance * stride);
    for (int column = 0; column < 4; ++column) {
        const GLuint location = static_cast<GLuint>(1 + column);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              base + column * sizeof(glm::vec4));
        glVertexAttribDivisor(location, 1);
    }
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                          base + offsetof(Instance, color));
    glVertexAttribDivisor(5, 1);
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          base + offsetof(Instance, stripes));
    glVertexAttribDivisor(6, 1);
}

void MeshPass::DrawSolids(const CameraView& camera) {
    uploaded_.clear();
    // The highest floors first: a mat over a room over the ground is nearer the camera, so
    // the depth test spares the floor under it.
    std::sort(floorsSeen_.begin(), floorsSeen_.end(),
              [](const Ordered& a, const Ordered& b) { return a.key > b.key; });
    for (const Ordered& item : floorsSeen_) {
        uploaded_.push_back(item.instance);
    }
    for (std::vector<Sorted>& list : byMesh_) {
        std::sort(list.begin(), list.end(),
                  [](const Sorted& a, const Sorted& b) { return a.depth < b.depth; });
        for (const Sorted& item : list) {
            uploaded_.push_back(item.instance);
        }
    }
    for (const Ordered& item : translucent_) {
        uploaded_.push_back(item.instance);
    }
    glBindVertexArray(meshArray_);
    meshes_.Bind();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploaded_.size() * sizeof(Instance)),
                 uploaded_.data(), GL_STREAM_DRAW);
    for (const GlProgram* program : {&plain_, &striped_}) {
        program->Use();
        glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE,
                           &camera.viewProjection[0][0]);
        glUniform3fv(program->Uniform("uEye"), 1, &camera.eye[0]);
        glUniform3fv(program->Uniform("uSun"), 1, &kSun[0]);
    }
    const GlProgram* used = &striped_;
    // Runs of floors of one shape and program, each one draw.
    const auto sameDraw = [this](const Ordered& a, const Ordered& b) {
        return a.mesh == b.mesh && &ProgramFor(a.instance) == &ProgramFor(b.instance);
    };
    for (size_t run = 0; run < floorsSeen_.size();) {
        size_t end = run + 1;
        while (end < floorsSeen_.size() && sameDraw(floorsSeen_[end], floorsSeen_[run])) {
            ++end;
        }
        Use(ProgramFor(floorsSeen_[run].instance), &used);
        DrawInstances(floorsSeen_[run].mesh, run, end - run);
        run = end;
    }
    // The floors, most of the view, are handed over before anything else is sent, so a
    // software renderer's threads fill them while this one sends what stands on them,
    // instead of waiting for it. What stands on a floor hides some of it that is then
    // filled for nothing, but that costs the threads less than the wait did.
    glFlush();
    size_t first = floorsSeen_.size();
    for (size_t list = 0; list < byMesh_.size(); ++list) {
        const size_t count = byMesh_[list].size();
        if (count == 0) {
            continue;
        }
        Use(ProgramFor(byMesh_[list].front().instance), &used);
        DrawInstances(static_cast<int>(list / 2), first, count);
        first += count;
    }
    // Sent ahead, so the threads draw these while this one sends the shadows.
    glFlush();
}

// Plain and striped instances of a shape are listed apart, each list drawn by its program.
size_t MeshPass::ListOf(int mesh, const Instance& instance) {
    return 2 * static_cast<size_t>(mesh) + (instance.stripes[0] != 0.0f ? 1 : 0);
}

const GlProgram& MeshPass::ProgramFor(const Instance& instance) const {
    return instance.stripes[0] != 0.0f ? striped_ : plain_;
}

void MeshPass::Use(const GlProgram& program, const GlProgram** used) {
    if (&program != *used) {
        program.Use();
        *used = &program;
    }
}

void MeshPass::DrawInstances(int mesh, size_t firstInstance, size_t count) {
    PointInstances(firstInstance);
    const PrimitiveMeshes::Range& range = meshes_.range(mesh);
    glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(range.first * sizeof(uint32_t)),
                            static_cast<GLsizei>(count));
}

void MeshPass::DrawShadows(const CameraView& camera) {
    if (shadows_.empty()) {
        return;
    }
    glBindVertexArray(shadowArray_);
    glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadows_.size() * sizeof(Shadow)),
                 shadows_.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    const GLsizei count = static_cast<GLsizei>(shadows_.size());
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_MIN);
    shadowAlpha_.Use();
    glUniformMatrix4fv(shadowAlpha_.Uniform("uViewProjection"), 1, GL_FALSE,
                       &camera.viewProjection[0][0]);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, kShadowCorners, count);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, GL_ONE, GL_ZERO);
    shadowDarken_.Use();
    glUniformMatrix4fv(shadowDarken_.Uniform("uViewProjection"), 1, GL_FALSE,
                       &camera.viewProjection[0][0]);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, kShadowCorners, count);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
}

void MeshPass::DrawTranslucent() {
    if (translucent_.empty()) {
        return;
    }
    // The instance buffer holds them after the floors and solids, in the order collected; they
    // are drawn far to near by index.
    size_t first = floorsSeen_.size();
    for (const std::vector<Sorted>& list : byMesh_) {
        first += list.size();
    }
    order_.resize(translucent_.size());
    for (size_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
    std::sort(order_.begin(), order_.end(),
              [this](size_t a, size_t b) { return translucent_[a].key > translucent_[b].key; });
    glBindVertexArray(meshArray_);
    const GlProgram* used = nullptr;
    for (const size_t index : order_) {
        Use(ProgramFor(translucent_[index].instance), &used);
        PointInstances(first + index);
        const PrimitiveMeshes::Range& range = meshes_.range(translucent_[index].mesh);
        glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(range.first * sizeof(uint32_t)), 1);
    }
}

}  // namespace client
