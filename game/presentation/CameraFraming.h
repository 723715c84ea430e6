#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/guide/GymCatalog.h"

namespace engine {
class CameraRig;
}

// Frames the action: the camera follows a focus that keeps to the avatar but stops short
// of the gym's far walls, so the screen shows the gym rather than the grass behind it,
// and it backs off a little with every room, station and hire bought, so the view grows
// with the gym instead of staying tight on the avatar.
class CameraFraming : public engine::Component {
public:
    engine::Ref<engine::CameraRig> rig;
    engine::Ref<engine::SceneObject> follow;  // the avatar
    engine::Ref<engine::SceneObject> focus;   // what the rig follows
    glm::vec3 focusMin{-1000.0f};             // the box the focus keeps to
    glm::vec3 focusMax{1000.0f};
    float widenPerPurchase = 0.03f;  // share of the starting distance added per purchase
    float maxWiden = 0.45f;          // at most this share further out
    int framesPerLook = 30;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PlaceFocus();

    GymCatalog catalog_;
    glm::vec3 baseOffset_{0.0f};
    glm::vec3 baseZoomOut_{0.0f};
    int frame_ = 0;
};
