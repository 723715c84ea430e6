#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

// Asks the account service to sign the user in half a second after the game starts.
// It stays across scene loads, and copies brought by later loads remove themselves, so
// the request is made once a launch.
class SignInAtStart : public engine::Component {
public:
    void Awake() override;
    void Start() override;

private:
    engine::Routine SignInSoon();
};
