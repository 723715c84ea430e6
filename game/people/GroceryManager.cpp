/*
 * Collects the grocery machines under one parent and answers how many are free or which one to
 * use. Awake fills the list once, only on the instance that became the singleton, and both queries
 * apply the same test to it.
 */
#include "game/people/GroceryManager.h"

#include "engine/data/Registry.h"
#include "engine/ui/Text.h"
#include "game/stations/GroceryMachine.h"

namespace {

bool Avaliable(const GroceryMachine& machine) {
    return !machine.inUse && machine.gameObject().activeInHierarchy() && machine.isPurchased;
}

}  // namespace

void GroceryManager::Awake() {
    SingletonBase<GroceryManager>::Awake();
    if (Instance() == this) {
        StoreReferences();
    }
}

int GroceryManager::GetAvaliableGrosseryAmount() const {
    int count = 0;
    for (const engine::Ref<GroceryMachine>& each : grosseries) {
        if (const GroceryMachine* machine = each.get(); machine != nullptr && Avaliable(*machine)) {
            ++count;
        }
    }
    return count;
}

// Choosing a machine does not reserve it: until the caller sets inUse, the next call may return
// the same one.
GroceryMachine* GroceryManager::GetAvaliableGrossery() {
    avaliable_.clear();
    for (const engine::Ref<GroceryMachine>& each : grosseries) {
        if (GroceryMachine* machine = each.get(); machine != nullptr && Avaliable(*machine)) {
            avaliable_.push_back(machine);
        }
    }
    if (avaliable_.empty()) {
        return nullptr;
    }
    // The upper bound is excluded, so three free machines give an index from 0 to 2; the empty
    // list has to be ruled out first.
    return avaliable_[static_cast<size_t>(random().Range(0, static_cast<int>(avaliable_.size())))];
}

void GroceryManager::StoreReferences() {
    if (engine::SceneObject* parent = grosseriesParent.get()) {
        for (GroceryMachine* machine : parent->GetComponentsInChildren<GroceryMachine>()) {
            grosseries.emplace_back(machine);
        }
    }
}

PUMPWICK_COMPONENT(GroceryManager, [](auto& c) {
    c.field("capacityText", &GroceryManager::capacityText)
        .field("grosseriesParent", &GroceryManager::grosseriesParent);
});
