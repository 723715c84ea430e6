/*
 * Appends the grocery machines found under groceryParent to the dispatcher's list whenever the
 * component is enabled.
 */
#include "game/stations/NewRoomGrocery.h"

#include "engine/data/Data.h"
#include "game/people/GroceryManager.h"
#include "game/stations/GroceryMachine.h"

void NewRoomGrocery::OnEnable() {
    GroceryManager* dispatcher = GroceryManager::Instance();
    engine::SceneObject* parent = groceryParent.get();
    // With either one missing, the list stays as it was.
    if (dispatcher == nullptr || parent == nullptr) {
        return;
    }
    for (GroceryMachine* machine : parent->GetComponentsInChildren<GroceryMachine>()) {
        dispatcher->grosseries.push_back(machine);
    }
}

PUMPWICK_COMPONENT(NewRoomGrocery, [](auto& c) {
    c.field("groceryParent", &NewRoomGrocery::groceryParent)
        .field("OnEnableFeel", &NewRoomGrocery::OnEnableFeel);
});
