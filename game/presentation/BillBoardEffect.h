#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// Keeps its object turned the way the main camera looks, so flat signs read square on.
class BillBoardEffect : public engine::Component {
public:
    engine::Ref<engine::SceneObject> mainCamera;  // the object tagged "MainCamera"

    void Start() override;
    void LateUpdate() override;
};
