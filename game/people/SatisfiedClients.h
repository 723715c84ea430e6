#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

// A board counting satisfied clients; the count is not saved.
class SatisfiedClients : public engine::Component {
public:
    int _numberClientSatisfied = 0;
    engine::Ref<engine::Text> _clientsSatisfiedText;

    void IncrementSatisfiedClients();

    void Awake() override;
    void Update() override;
};
