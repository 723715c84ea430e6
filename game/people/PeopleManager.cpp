/*
 * Keeps the list of people whose order decides who gets which queue spot. PeopleBasics adds itself
 * in Start and removes itself when destroyed.
 */
#include "game/people/PeopleManager.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "engine/nav/NavigationService.h"
#include "game/people/PeopleBasics.h"
#include "game/player/PlayerTag.h"

void PeopleManager::AddList(PeopleBasics* people) {
    if (people == nullptr) {
        return;
    }
    // A second entry would make the person take two spots in one rebuild.
    if (std::find(peoples.begin(), peoples.end(), people) == peoples.end()) {
        peoples.emplace_back(people);
    }
}

void PeopleManager::RemoveList(PeopleBasics* people) {
    peoples.erase(std::remove_if(peoples.begin(), peoples.end(),
                                 [people](const engine::Ref<PeopleBasics>& each) {
                                     // References that have become null are swept out in the same
                                     // pass.
                                     return each.get() == people || each.get() == nullptr;
                                 }),
                  peoples.end());
}

// Expects Qmanager::LeaveQ to have run first: FillQueue continues from the queue's current count
// and fails once it is full.
void PeopleManager::TakePos(int num) {
    for (const engine::Ref<PeopleBasics>& each : peoples) {
        PeopleBasics* people = each.get();
        if (people != nullptr && people->myNumber == num) {
            people->FillQueue();
        }
    }
}

PeopleBasics* PeopleManager::Front(int num) const {
    for (const engine::Ref<PeopleBasics>& each : peoples) {
        PeopleBasics* people = each.get();
        // The number must match too, since different queues can each have someone at qpos 1.
        if (people != nullptr && people->qpos == 1 && people->myNumber == num) {
            return people;
        }
    }
    return nullptr;
}

void PeopleManager::Start() {
    world().GetService<engine::NavigationService>().SetFocus(world().FindWithTag(kPlayerTag));
}

PUMPWICK_COMPONENT(PeopleManager, nullptr);
