#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class Canvas;
class Collider;
class Slider;
}  // namespace engine

class EquipamentLevel;
class GymEquipment;

// The charge bar of an equipment's upgrade pad: it fills while the avatar with money
// stands on the pad, and stays full. Nothing reads it.
class LoadingUpdateUI : public engine::Component {
public:
    engine::Ref<EquipamentLevel> gymEquipamentLevelScript;
    engine::Ref<GymEquipment> gymEquipament;      // found among the parents at start
    engine::Ref<engine::Canvas> canvasUpgrade;    // found among the children at start
    engine::Ref<engine::Slider> sliderUpgradeUI;  // found inside canvasUpgrade
    float _currentValueUpgradeUI = 0.0f;
    float _minValueUpgradeUI = 1.0f;
    float _maxValueUpgradeUI = 10.0f;
    float secondsToFinishUpgrade = 0.0f;
    float speedToCharge = 0.0f;  // fill rate
    float secondSpeedToCharge = 0.0f;
    engine::RoutineHandle waitForCharge;

    // Waits a moment of real time, then moves the bar on by one frame's charge.
    engine::Routine WaitForCharge();

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
};
