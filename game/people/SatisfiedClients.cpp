/*
 * Counts satisfied clients and shows the number on a label.
 */
#include "game/people/SatisfiedClients.h"

#include "engine/data/Registry.h"
#include "engine/ui/Text.h"

void SatisfiedClients::IncrementSatisfiedClients() {
    _numberClientSatisfied += 1;
}

void SatisfiedClients::Awake() {
    _numberClientSatisfied = 0;
}

void SatisfiedClients::Update() {
    if (engine::Text* label = _clientsSatisfiedText.get()) {
        // Written on each update, so IncrementSatisfiedClients need not touch the label, and a
        // missing label does not affect the count.
        label->SetText(std::to_string(_numberClientSatisfied));
    }
}

PUMPWICK_COMPONENT(SatisfiedClients, [](auto& c) {
    c.field("_clientsSatisfiedText", &SatisfiedClients::_clientsSatisfiedText)
        .op("IncrementSatisfiedClients", &SatisfiedClients::IncrementSatisfiedClients);
});
