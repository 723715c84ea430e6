#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class Collider;
class Text;
}  // namespace engine

class GymEquipment;

// One step of the tutorial after the first. Its object's name says which step it is and
// so what completes it; once complete it hides its hint, goes, and shows the next step.
class Tutorial : public engine::Component {
public:
    engine::Ref<engine::SceneObject> nextTutorialToActive;  // may be empty
    engine::Ref<engine::SceneObject> punchUI;
    engine::Ref<engine::SceneObject> objectRef;  // a buy pad's props, gone once it is bought
    engine::Ref<GymEquipment> gymRef;
    engine::Ref<engine::Text> howMany;
    float timeToDestroy = 0.0f;
    float timeToActive = 0.0f;
    engine::Hook OnEnableUI;
    engine::Hook OnDisableUI;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    enum class Step { Unknown, Register, BuyLocker, BuyGymRoom, PunchLazy, BuyGym, Complete };

    void WatchPunch();
    void WatchGymBought();
    void CompleteStep();
    engine::Routine ActivateNext();

    Step step_ = Step::Unknown;
    bool completed_ = false;
};
