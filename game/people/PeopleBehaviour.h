#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class PeopleAnimFeel;
class PeopleBasics;

// The hub on a person's object, through which stations reach its parts.
class PeopleBehaviour : public engine::Component {
public:
    engine::Ref<::PeopleBasics> peopleBasics;
    engine::Ref<::PeopleAnimFeel> peopleAnimFeel;

    ::PeopleBasics* PeopleBasics() const { return peopleBasics.get(); }
    ::PeopleAnimFeel* PeopleAnimFeel() const { return peopleAnimFeel.get(); }
};
