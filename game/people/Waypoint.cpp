/*
 * Marks the spot as occupied when an object with PeopleBasics enters the volume and as free when
 * one leaves; other colliders change nothing.
 */
#include "game/people/Waypoint.h"

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "game/people/PeopleBasics.h"

void Waypoint::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().GetComponent<PeopleBasics>() != nullptr) {
        hasSomeone = true;
    }
}

void Waypoint::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().GetComponent<PeopleBasics>() != nullptr) {
        hasSomeone = false;
    }
}

PUMPWICK_COMPONENT(Waypoint, nullptr);
