#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// Brings up the level display and the upgrade pads once the tutorial has shown it.
class TutorialCompleteStatus : public engine::Component {
public:
    engine::Ref<engine::SceneObject> uiLevel;
    engine::Ref<engine::SceneObject> uiReceptionUpgrade;
    engine::Ref<engine::SceneObject> uiLockerUpgrade;

    void OnEnable() override;
};
