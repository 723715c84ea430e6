#include "game/presentation/BillBoardEffect.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/data/Registry.h"
#include "engine/scene/World.h"

namespace {

constexpr char kMainCameraTag[] = "MainCamera";
const glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

}  // namespace

void BillBoardEffect::Start() {
    mainCamera.reset(world().FindWithTag(kMainCameraTag));
}

// Facing the camera's viewing direction rather than the camera itself keeps every sign
// on screen parallel to it, wherever it stands.
void BillBoardEffect::LateUpdate() {
    if (!mainCamera) {
        mainCamera.reset(world().FindWithTag(kMainCameraTag));
    }
    const engine::SceneObject* camera = mainCamera.get();
    if (camera == nullptr) {
        return;
    }
    const glm::vec3 viewing = camera->transform().forward();
    // Looking straight up or down leaves no sideways axis to turn about.
    if (glm::length(glm::cross(viewing, kWorldUp)) < 1e-6f) {
        return;
    }
    transform().SetRotation(glm::quatLookAtLH(glm::normalize(viewing), kWorldUp));
}

PUMPWICK_COMPONENT(BillBoardEffect, nullptr);
