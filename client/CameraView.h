#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class CameraRig;
class World;
}  // namespace engine

namespace client {

// Where the frame is seen from. The world is left-handed as the game sees it (x east,
// y up, z north), so the view and projection are left-handed too and screen right stays
// world +x.
struct CameraView {
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    float fieldOfView = 50.0f;  // vertical, degrees
    glm::ivec2 viewport{1};
    glm::mat4 viewProjection{1.0f};
    // The view's sides, facing inward: p is inside when dot(plane, (p, 1)) >= 0 for all.
    glm::vec4 planes[6]{};

    // From the rig (its transform, plus its shake and `extraShake` world units of the
    // client's own), or without one from above and behind the object tagged "Player".
    static CameraView Build(const engine::World& world, const engine::CameraRig* rig,
                            float extraShake, glm::ivec2 viewport);

    // Whether a ball of that radius may show in the view (false only when surely not).
    bool MaySee(const glm::vec3& centre, float radius) const;
    // Pixels from the bottom-left corner; false behind the camera.
    bool Project(const glm::vec3& point, glm::vec2* pixel) const;
    // Distance along the view direction.
    float Depth(const glm::vec3& point) const;
    // How many pixels one world unit covers at that depth.
    float PixelsPerUnit(float depth) const;
};

}  // namespace client
