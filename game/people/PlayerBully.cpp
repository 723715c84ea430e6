/*
 * Plays the avatar's punch feedback when a tired client enters the trigger. The contact is traced
 * from the touched object's Client through its ClientBehaviour to its ClientTiredness, and a gap
 * anywhere in that chain ends it quietly.
 */
#include "game/people/PlayerBully.h"

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/PlayerBehaviour.h"
#include "game/people/Client.h"
#include "game/people/ClientBehaviour.h"
#include "game/people/ClientTiredness.h"
#include "game/player/PlayerFeels.h"

void PlayerBully::Awake() {
    level.reset(GetComponent<ClientTiredness>());
    rb.reset(GetComponent<engine::Rigidbody>());
}

// Feedback only: the client punches itself on the same contact.
void PlayerBully::OnTriggerEnter(engine::Collider& other) {
    const Client* client = other.gameObject().GetComponent<Client>();
    const ClientBehaviour* hub = client != nullptr ? client->ClientBehaviour() : nullptr;
    const ClientTiredness* meter = hub != nullptr ? hub->ClientTiredness() : nullptr;
    // Tested only on entry, so a client that tires while already inside gives no feedback until it
    // enters again.
    if (meter == nullptr || !meter->isTiredness) {
        return;
    }
    const PlayerBehaviour* avatar = PlayerBehaviour::Instance();
    if (const PlayerFeels* feels = avatar != nullptr ? avatar->playerFeels.get() : nullptr) {
        feels->OnPunch.Invoke();
    }
}

PUMPWICK_COMPONENT(PlayerBully, [](auto& c) {
    c.field("deathAnimationDuration", &PlayerBully::deathAnimationDuration);
});
