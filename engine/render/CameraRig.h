#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// The main camera: it follows target from offset, looking at it (north and down from the
// south by default, so screen up is world +z), and backs off to zoomOutOffset while any
// zoom-out source is shown. It moves its own transform late in each frame, so game code
// facing the camera sees where it is; the client renders from that transform and adds
// the shake on top.
class CameraRig : public Component {
public:
    glm::vec3 offset{0.0f, 14.0f, -10.0f};
    glm::vec3 zoomOutOffset{0.0f, 22.0f, -16.0f};
    Ref<SceneObject> target;
    float fieldOfView = 50.0f;  // vertical, degrees
    // How fast it catches up with where it should be (per second); 0 follows rigidly.
    float followSharpness = 8.0f;
    std::vector<Ref<SceneObject>> zoomOutSources;

    // A shake weaker than the running one is ignored; otherwise it takes over at its
    // strength, for the longer of its own time and what was left.
    void Shake(float strength, float seconds);
    // Seconds of shake left, and its current strength (fading to 0 as it runs out).
    float shakeRemaining() const { return shakeRemaining_; }
    float shakeStrength() const;

    bool zoomedOut() const;
    // The offset in use now (offset or zoomOutOffset).
    glm::vec3 currentOffset() const;
    // Where the camera should be and what it looks at, ignoring smoothing and shake.
    glm::vec3 DesiredPosition() const;
    glm::vec3 LookPoint() const;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Follow(float blend);

    float shakeRemaining_ = 0.0f;
    float shakeDuration_ = 0.0f;
    float shakePeak_ = 0.0f;
};

}  // namespace engine
