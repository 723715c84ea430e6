#include "game/stations/GroceryTriggerAUX.h"

#include "engine/data/Data.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerTag.h"
#include "game/stations/GroceryMachine.h"

// The avatar counts as present only from its first stay on: entering and leaving both
// clear the flag, so the machine never charges in the step the avatar arrives.
void GroceryTriggerAUX::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) {
        return;
    }
    hasPlayer = false;
    PlayerStepOut.Invoke();
}

void GroceryTriggerAUX::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject().CompareTag(kPlayerTag)) {
        hasPlayer = true;
    }
}

void GroceryTriggerAUX::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) {
        return;
    }
    hasPlayer = false;
    PlayerStepOn.Invoke();
    if (GroceryMachine* machine = gameObject().GetComponentInParent<GroceryMachine>()) {
        machine->AuxTriggerLostPlayer();
    }
}

PUMPWICK_COMPONENT(GroceryTriggerAUX, [](auto& c) {
    c.field("PlayerStepOn", &GroceryTriggerAUX::PlayerStepOn)
        .field("PlayerStepOut", &GroceryTriggerAUX::PlayerStepOut);
});
