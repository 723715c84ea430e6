#include "client/CameraView.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/render/CameraRig.h"
#include "engine/scene/World.h"

namespace client {
namespace {

const glm::vec3 kDefaultOffset{0.0f, 14.0f, -10.0f};
constexpr float kNear = 0.1f;
constexpr float kFar = 500.0f;
// Degrees: the narrowest the view may be across, and the tallest it may open to keep that.
constexpr float kMinAcross = 36.0f;
constexpr float kMaxTall = 64.0f;

// Smooth, repeatable wobble: a screenshot at a given moment always shakes the same way.
glm::vec2 Wobble(double time) {
    const float t = static_cast<float>(time);
    return {std::sin(t * 71.0f) * 0.6f + std::sin(t * 113.0f) * 0.4f,
            std::sin(t * 89.0f + 1.3f) * 0.6f + std::sin(t * 127.0f + 0.4f) * 0.4f};
}

}  // namespace

CameraView CameraView::Build(const engine::World& world, const engine::CameraRig* rig,
                             float extraShake, glm::ivec2 viewport) {
    CameraView view;
    view.viewport = glm::max(viewport, glm::ivec2(1));
    float shake = extraShake;
    if (rig != nullptr) {
        const engine::Transform& transform = rig->transform();
        if (rig->started()) {
            view.eye = transform.position();
            view.forward = transform.forward();
            view.up = transform.up();
        } else {
            // A scene loaded at the end of the last frame: its rig has not yet moved to
            // its target, so the first frame is seen from where it is about to be.
            view.eye = rig->DesiredPosition();
            view.forward = glm::normalize(rig->LookPoint() - view.eye);
            const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), view.forward));
            view.up = glm::cross(view.forward, right);
        }
        view.fieldOfView = rig->fieldOfView;
        shake += rig->shakeStrength();
    } else {
        glm::vec3 look(0.0f);
        if (const engine::SceneObject* player = world.FindWithTag("Player")) {
            look = player->transform().position();
        }
        view.eye = look + kDefaultOffset;
        view.forward = glm::normalize(look - view.eye);
        const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), view.forward));
        view.up = glm::cross(view.forward, right);
    }
    if (shake > 0.0f) {
        const glm::vec2 wobble = Wobble(world.time().realTime) * shake;
        const glm::vec3 right = glm::cross(view.up, view.forward);
        view.eye += right * wobble.x + view.up * wobble.y;
    }
    const float aspect = static_cast<float>(view.viewport.x) / static_cast<float>(view.viewport.y);
    // A tall screen opens the view upward and downward until it is at least this wide,
    // so a phone held upright sees as much of the gym across as it can.
    const float tallest = 2.0f * std::atan(std::tan(glm::radians(kMinAcross) * 0.5f) / aspect);
    view.fieldOfView = std::max(view.fieldOfView, std::min(glm::degrees(tallest), kMaxTall));
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(view.fieldOfView), aspect, kNear, kFar);
    const glm::mat4 lookAt = glm::lookAtLH(view.eye, view.eye + view.forward, view.up);
    view.viewProjection = projection * lookAt;
    // Each side of the view is the sum or difference of the last row and another.
    const glm::mat4 rows = glm::transpose(view.viewProjection);
    for (int axis = 0; axis < 3; ++axis) {
        view.planes[axis * 2] = rows[3] + rows[axis];
        view.planes[axis * 2 + 1] = rows[3] - rows[axis];
    }
    for (glm::vec4& plane : view.planes) {
        plane /= glm::length(glm::vec3(plane));
    }
    return view;
}

bool CameraView::MaySee(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& plane : planes) {
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) {
            return false;
        }
    }
    return true;
}

bool CameraView::Project(const glm::vec3& point, glm::vec2* pixel) const {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    if (clip.w <= kNear) {
        return false;
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    *pixel = (ndc * 0.5f + 0.5f) * glm::vec2(viewport);
    return true;
}

float CameraView::Depth(const glm::vec3& point) const {
    return glm::dot(point - eye, forward);
}

float CameraView::PixelsPerUnit(float depth) const {
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) * std::max(depth, kNear);
    return static_cast<float>(viewport.y) / (2.0f * halfHeight);
}

}  // namespace client
