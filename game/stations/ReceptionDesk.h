#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class BoxCollider;
class Canvas;
class Collider;
class Slider;
}  // namespace engine

class PeopleBasics;

// A reception desk: registers the client the reception dispatcher sends to it, then
// passes the client on to a grocery machine or the locker queue.
class ReceptionDesk : public engine::Component {
public:
    int myNumber = 0;
    engine::Ref<PeopleBasics> people;
    engine::Ref<engine::SceneObject> unpurchasedGraphics;
    engine::Ref<engine::SceneObject> purchasedGraphics;
    engine::Ref<engine::SceneObject> receptionistPrefab;
    bool hasReceptionist = false;
    bool startBought = false;
    engine::Ref<engine::SceneObject> waypointForMeet;
    bool _inUse = false;
    bool _hasPlayer = false;
    engine::Ref<engine::SceneObject> whitePaper;
    float timeToFinish = 0.0f;
    float timeToUpgrade = 0.0f;
    float _time = 0.0f;
    engine::Ref<engine::Slider> receptionTimeSlider;
    engine::Ref<engine::Canvas> receptionTimeCanvas;
    engine::Ref<engine::BoxCollider> triggerCollider;
    int chanceToGoGrossery = 0;
    bool purchased = false;
    int indexReception = 0;

    int MyNumber() const { return myNumber; }
    int IndexReception() const { return indexReception; }
    void IndexReception(int value) { indexReception = value; }

    // The service routine: counts the service time, then hands the client on.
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
    void ShowBought();
    void ResetDesk();
    bool SendToGrocery(PeopleBasics& client);
};
