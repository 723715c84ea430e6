#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class Canvas;
class Collider;
class Slider;
}  // namespace engine

class PeopleBasics;

// A locker: the client the locker dispatcher sends here changes into gym clothes, then
// goes on to free equipment or the gym queue.
class Locker : public engine::Component {
public:
    int myNumber = 0;
    bool inUse = false;
    bool finishChange = false;
    engine::Ref<engine::SceneObject> waypointToChange;
    engine::Ref<PeopleBasics> people;
    engine::Ref<engine::SceneObject> unpurchasedGraphics;
    engine::Ref<engine::SceneObject> purchasedGraphics;
    bool startBought = false;
    float timeToFinish = 0.0f;
    float _time = 0.0f;
    engine::Ref<engine::Slider> lockerTimeSlider;
    engine::Ref<engine::Canvas> lockerTimeCanvas;
    bool purchased = false;
    int indexLocker = 0;

    int MyNumber() const { return myNumber; }
    int IndexLocker() const { return indexLocker; }
    void IndexLocker(int value) { indexLocker = value; }

    // The change routine: counts the change time, then sends the client on.
    engine::Routine WaitToStart();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void StartStep();
    bool SavedAsBought() const;
    void ResetLocker();
    void DressInGymClothes(PeopleBasics& client);
    bool SendToEquipment(PeopleBasics& client);
};
