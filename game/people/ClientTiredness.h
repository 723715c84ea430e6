#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
}

class ClientBehaviour;
class GymEquipment;

// The training figure's tiredness meter: fills linearly over secondsOfLevel, and once
// full the figure can be punched.
class ClientTiredness : public engine::Component {
public:
    float _startingTired = 1.0f;
    float maxTired = 10.0f;
    bool isTiredness = false;
    float currentTired = 0.0f;
    float secondsOfLevel = 0.0f;
    engine::Ref<ClientBehaviour> clientBehaviour;
    engine::Ref<engine::SceneObject> feeltoStop;
    engine::Ref<engine::SceneObject> punchUI;

    // The per-frame meter step.
    void GainTiredness();

    engine::SceneObject* PunchUI() const { return punchUI.get(); }
    void PunchUI(engine::SceneObject* value) { punchUI.reset(value); }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // The workout time of the equipment's upgrade panel, when it still has one.
    void TakeSecondsFrom(const GymEquipment& equipment);

    bool registered_ = false;
};
