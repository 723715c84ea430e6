#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "game/core/SingletonBase.h"

class PeopleBasics;

// Every registered person, in registration order: the order in which a queue is rebuilt.
class PeopleManager : public SingletonBase<PeopleManager> {
public:
    std::vector<engine::Ref<PeopleBasics>> peoples;

    void AddList(PeopleBasics* people);
    // A person leaves the list when its object is destroyed.
    void RemoveList(PeopleBasics* people);
    // Rebuilds queue num: everyone of that stage takes a spot again, in list order.
    void TakePos(int num);
    // The first person in list order at the front (qpos 1) of queue num, or null.
    PeopleBasics* Front(int num) const;

    // The crowd is steered most closely around the avatar.
    void Start() override;
};
