#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
}

// The training figure's animations and the phone it shows when done.
class ClientAnimation : public engine::Component {
public:
    engine::Ref<engine::SceneObject> cellphoneGraphics;
    engine::Ref<engine::Animator> _clientAnim;
    std::string _ExerciseDone;

    void PlayTriggerExerciseDone();

    void Start() override;
};
