/*
 * Registers the hub's references so that scene data can wire a figure's components together, and
 * defines the setter that swaps its bag.
 */
#include "game/people/ClientBehaviour.h"

#include "engine/data/Registry.h"
#include "game/money/ClientBag.h"
#include "game/people/Client.h"
#include "game/people/ClientAnimation.h"
#include "game/people/ClientFeels.h"
#include "game/people/ClientTiredness.h"
#include "game/people/OverheadTiredUI.h"
#include "game/people/SatisfiedClients.h"

void ClientBehaviour::ClientBag(::ClientBag* value) {
    clientBag.reset(value);
}

PUMPWICK_COMPONENT(ClientBehaviour, [](auto& c) {
    // These names bind to the lower-case fields, not to the accessors of the same spelling with a
    // capital, so renaming a field here breaks existing data.
    c.field("clientTiredness", &ClientBehaviour::clientTiredness)
        .field("client", &ClientBehaviour::client)
        .field("clientAnimation", &ClientBehaviour::clientAnimation)
        .field("overheadTiredUI", &ClientBehaviour::overheadTiredUI)
        .field("clientFeels", &ClientBehaviour::clientFeels)
        .field("satisfiedClients", &ClientBehaviour::satisfiedClients)
        .field("clientBag", &ClientBehaviour::clientBag);
});
