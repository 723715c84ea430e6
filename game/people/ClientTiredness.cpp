/*
 * Fills the tiredness meter frame by frame and marks the figure punchable when it is full. Start
 * takes the workout time from the claimed equipment, Update advances currentTired, and touching an
 * equipment can refresh the time. Client reads isTiredness to allow the punch, while
 * OverheadTiredUI reads currentTired for its bar.
 */
#include "game/people/ClientTiredness.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/boosts/PropManager.h"
#include "game/people/Client.h"
#include "game/people/ClientBehaviour.h"
#include "game/stations/GymEquipment.h"
#include "game/upgrades/EquipamentLevel.h"

void ClientTiredness::Start() {
    clientBehaviour.reset(gameObject().GetComponentInParent<ClientBehaviour>());
    const Client* client = clientBehaviour ? clientBehaviour->client.get() : nullptr;
    // The claim has to be in place before this runs; otherwise secondsOfLevel keeps the value from
    // data until an equipment is touched.
    if (const GymEquipment* equipment =
            client != nullptr ? client->claimedEquipment.get() : nullptr) {
        TakeSecondsFrom(*equipment);
    }
    currentTired = _startingTired;
    isTiredness = false;
}

void ClientTiredness::Update() {
    GainTiredness();
}

void ClientTiredness::GainTiredness() {
    if (currentTired < maxTired) {
        // From 1 to 10 over 30 seconds the meter gains 0.3 a second, so a frame of 0.02 seconds
        // adds 0.006.
        currentTired += (maxTired - _startingTired) / secondsOfLevel * time().deltaTime;
        return;
    }
    isTiredness = true;
    // The default rounding mode sends a half to the even neighbour.
    currentTired = std::nearbyint(maxTired);
    if (engine::SceneObject* feel = feeltoStop.get()) {
        feel->SetActive(false);
    }
    // A full meter comes through here again on later frames, so the flag limits the figure to one
    // AddNpc call.
    if (!registered_) {
        registered_ = true;
        if (PropManager* boosts = PropManager::instance()) {
            boosts->AddNpc(&gameObject());
        }
    }
}

// An upgrade bought mid-workout reaches a working client only through this refresh.
void ClientTiredness::OnTriggerEnter(engine::Collider& other) {
    const GymEquipment* equipment = other.gameObject().GetComponent<GymEquipment>();
    const Client* client = clientBehaviour ? clientBehaviour->client.get() : nullptr;
    if (equipment != nullptr && client != nullptr && !client->isNotExcercising) {
        // Only the rate changes: the tiredness gained so far is kept and the rest fills at the new
        // speed.
        TakeSecondsFrom(*equipment);
    }
}

// A fully upgraded equipment has no panel left; the time already held then stays.
void ClientTiredness::TakeSecondsFrom(const GymEquipment& equipment) {
    if (const EquipamentLevel* panel =
            equipment.gameObject().GetComponentInChildren<EquipamentLevel>()) {
        secondsOfLevel = static_cast<float>(panel->SecondsToFinish());
    }
}

PUMPWICK_COMPONENT(ClientTiredness, [](auto& c) {
    c.field("_startingTired", &ClientTiredness::_startingTired)
        .field("maxTired", &ClientTiredness::maxTired)
        .field("secondsOfLevel", &ClientTiredness::secondsOfLevel)
        .field("feeltoStop", &ClientTiredness::feeltoStop)
        .field("punchUI", &ClientTiredness::punchUI);
});
