#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class NavMeshAgent;
}

// Walks a scripted person of the tutorial to a target when enabled.
class PeopleTutorial : public engine::Component {
public:
    engine::Ref<engine::NavMeshAgent> p;
    engine::Ref<engine::SceneObject> t;

    void OnEnable() override;
};
