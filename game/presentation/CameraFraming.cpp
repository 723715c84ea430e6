/*
 * Moves the camera's focus with the avatar every frame and widens the camera's offsets as
 * purchases add up. Start fills the catalogue and records the rig's original offsets. Update
 * counts the completed items at intervals and scales those originals.
 */
#include "game/presentation/CameraFraming.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/data/Registry.h"
#include "engine/render/CameraRig.h"

void CameraFraming::Awake() {
    PlaceFocus();
}

void CameraFraming::PlaceFocus() {
    const engine::SceneObject* avatar = follow.get();
    engine::SceneObject* target = focus.get();
    if (avatar != nullptr && target != nullptr) {
        // Each axis is clamped separately: with a limit of 10 on x, an avatar at 14 leaves the
        // focus at 10 while z still follows. focusMin must not exceed focusMax.
        target->transform().SetPosition(
            glm::clamp(avatar->transform().position(), focusMin, focusMax));
    }
}

void CameraFraming::Start() {
    catalog_.Scan(world());
    if (const engine::CameraRig* camera = rig.get()) {
        baseOffset_ = camera->offset;
        baseZoomOut_ = camera->zoomOutOffset;
    }
}

void CameraFraming::Update() {
    PlaceFocus();
    engine::CameraRig* camera = rig.get();
    // The first pass counts at once, then every framesPerLook frames. The lower bound of 1
    // prevents a division by zero.
    if (camera == nullptr || frame_++ % std::max(framesPerLook, 1) != 0) {
        return;
    }
    int bought = 0;
    for (const GymCatalog::Item& item : catalog_.items()) {
        if (item.kind == GymCatalog::Kind::UpgradeRow ||
            item.kind == GymCatalog::Kind::TutorialRoom) {
            continue;
        }
        const GymCatalog::State state = catalog_.Read(item, prefs());
        bought += state.complete ? 1 : 0;
    }
    // Five purchases give 1.15; from fifteen on the default cap holds it at 1.45.
    const float widen = 1.0f + std::min(maxWiden, widenPerPurchase * static_cast<float>(bought));
    // Scaling the recorded offset, not the current one, keeps repeated passes from compounding.
    camera->offset = baseOffset_ * widen;
    camera->zoomOutOffset = baseZoomOut_ * widen;
}

PUMPWICK_COMPONENT(CameraFraming, [](auto& c) {
    c.field("rig", &CameraFraming::rig)
        .field("follow", &CameraFraming::follow)
        .field("focus", &CameraFraming::focus)
        .field("focusMin", &CameraFraming::focusMin)
        .field("focusMax", &CameraFraming::focusMax)
        .field("widenPerPurchase", &CameraFraming::widenPerPurchase)
        .field("maxWiden", &CameraFraming::maxWiden)
        .field("framesPerLook", &CameraFraming::framesPerLook);
});
