#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// One queue: hands out spots one after another along a straight line and counts them.
// It does not know who stands in it; the people carry their stage and position.
class Qmanager : public engine::Component {
public:
    float myNumber = 0.0f;                   // the queue's id, compared exactly
    engine::Ref<engine::SceneObject> myPos;  // tail marker: stands on the last spot handed out
    glm::vec3 startPos{0.0f};                // where the marker stood at creation; no spot on it
    glm::vec3 myDir{0.0f};                   // step from one spot to the next
    int slots = 0;                           // capacity
    int currentSlots = 0;                    // spots handed out since the last reset

    // The tail marker moved onto the next spot, or null when the queue is full.
    engine::SceneObject* FillQ();
    // Empties the record: the people still queued are then handed spots afresh.
    void LeaveQ();
    int GetPos() const { return currentSlots; }
    engine::SceneObject* MyPos() const { return myPos.get(); }
    void MyPos(engine::SceneObject* value) { myPos.reset(value); }

    void Awake() override;
};
