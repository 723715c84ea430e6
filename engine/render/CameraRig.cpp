/*
 * Moves the camera in LateUpdate, after Update has run down the shake timer. Follow eases the
 * position towards the target plus the offset in use, then turns the camera to face the target.
 * The shake is only kept as numbers for others to read and never enters the transform, so it
 * cannot feed back into the smoothing.
 */
#include "engine/render/CameraRig.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/data/Registry.h"

namespace engine {

void CameraRig::Shake(float strength, float seconds) {
    // Strength fades linearly: a shake of 0.6 over 2 s with 0.5 s left stands at 0.15, so a new
    // one of 0.2 takes over and one of 0.1 is dropped.
    if (seconds <= 0.0f || strength <= 0.0f || strength < shakeStrength()) {
        return;
    }
    shakePeak_ = strength;
    shakeDuration_ = std::max(seconds, shakeRemaining_);
    // Both times start equal, so the new shake begins at its full peak.
    shakeRemaining_ = shakeDuration_;
}

float CameraRig::shakeStrength() const {
    if (shakeRemaining_ <= 0.0f || shakeDuration_ <= 0.0f) {
        return 0.0f;
    }
    return shakePeak_ * shakeRemaining_ / shakeDuration_;
}

bool CameraRig::zoomedOut() const {
    for (const Ref<SceneObject>& source : zoomOutSources) {
        if (const SceneObject* object = source.get(); object && object->activeInHierarchy()) {
            return true;
        }
    }
    return false;
}

glm::vec3 CameraRig::currentOffset() const {
    return zoomedOut() ? zoomOutOffset : offset;
}

glm::vec3 CameraRig::LookPoint() const {
    if (const SceneObject* followed = target.get()) {
        return followed->transform().position();
    }
    // Without a target this point is one offset back from the camera, which makes DesiredPosition
    // the current position.
    return transform().position() - currentOffset();
}

glm::vec3 CameraRig::DesiredPosition() const {
    return LookPoint() + currentOffset();
}

void CameraRig::Start() {
    // A blend of 1 places the camera at once, so the first frame does not glide in.
    Follow(1.0f);
}

void CameraRig::Update() {
    if (shakeRemaining_ > 0.0f) {
        shakeRemaining_ = std::max(0.0f, shakeRemaining_ - time().deltaTime);
    }
}

void CameraRig::LateUpdate() {
    // The exponential makes smoothing independent of frame rate: at sharpness 8, a 0.1 s frame
    // closes about 55% of the gap, as two 0.05 s frames do for a still target.
    const float blend =
        followSharpness <= 0.0f ? 1.0f : 1.0f - std::exp(-followSharpness * time().deltaTime);
    Follow(blend);
}

// Moves a blend fraction of the way to where it should be, then looks at the target.
void CameraRig::Follow(float blend) {
    if (target.get() == nullptr) {
        return;
    }
    const glm::vec3 look = LookPoint();
    const glm::vec3 position = glm::mix(transform().position(), look + currentOffset(), blend);
    transform().SetPosition(position);
    const glm::vec3 toTarget = look - position;
    // Normalizing a near-zero vector gives no usable direction, so the old rotation stays.
    if (glm::dot(toTarget, toTarget) > 1e-8f) {
        // Local +z is forward, so the left-handed look-at points it at the target.
        transform().SetRotation(glm::quatLookAtLH(glm::normalize(toTarget), glm::vec3(0, 1, 0)));
    }
}

}  // namespace engine

using engine::CameraRig;
PUMPWICK_COMPONENT(CameraRig, [](auto& c) {
    c.field("offset", &CameraRig::offset)
        .field("zoomOutOffset", &CameraRig::zoomOutOffset)
        .field("target", &CameraRig::target)
        .field("fieldOfView", &CameraRig::fieldOfView)
        .field("followSharpness", &CameraRig::followSharpness)
        .field("zoomOutSources", &CameraRig::zoomOutSources);
});
