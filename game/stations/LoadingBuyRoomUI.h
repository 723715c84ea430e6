#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class Canvas;
class Collider;
class Slider;
}  // namespace engine

class BuyRooms;
class EquipamentLevel;
class GymEquipment;

// A charging bar that may sit on a buy pad.
class LoadingBuyRoomUI : public engine::Component {
public:
    engine::Ref<EquipamentLevel> gymEquipamentLevelScript;
    engine::Ref<GymEquipment> gymEquipament;
    engine::Ref<BuyRooms> buyRooms;
    engine::Ref<engine::Canvas> canvasUpgrade;
    engine::Ref<engine::Slider> sliderUpgradeUI;
    float _currentValueUpgradeUI = 0.0f;
    float _minValueUpgradeUI = 1.0f;
    float _maxValueUpgradeUI = 10.0f;
    float secondsToFinishUpgrade = 0.0f;
    float speedToCharge = 0.0f;
    engine::RoutineHandle waitForCharge;

    // Waits a moment of real time, then moves the bar on by one frame's charge.
    engine::Routine WaitForCharge();

    void Start() override;
    void OnTriggerExit(engine::Collider& other) override;
};
