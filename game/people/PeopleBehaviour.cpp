/*
 * Registers the hub component with its references to a person's PeopleBasics and PeopleAnimFeel.
 */
#include "game/people/PeopleBehaviour.h"

#include "engine/data/Registry.h"
#include "game/people/PeopleAnimFeel.h"
#include "game/people/PeopleBasics.h"

PUMPWICK_COMPONENT(PeopleBehaviour, [](auto& c) {
    c.field("peopleBasics", &PeopleBehaviour::peopleBasics)
        .field("peopleAnimFeel", &PeopleBehaviour::peopleAnimFeel);
});
