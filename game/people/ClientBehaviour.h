/*
 * Gathers references to the parts of one training figure, so that a part needs only the hub to
 * find another. The accessors hand out plain pointers that may be null, and callers check them
 * before use.
 */
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Client;
class ClientAnimation;
class ClientBag;
class ClientFeels;
class ClientTiredness;
class OverheadTiredUI;
class SatisfiedClients;

// The training figure's hub: its other components reach each other through it.
class ClientBehaviour : public engine::Component {
public:
    // The leading :: is needed on these types: the accessors below carry the same names and hide
    // the classes inside this scope.
    engine::Ref<::ClientTiredness> clientTiredness;
    engine::Ref<::Client> client;
    engine::Ref<::ClientAnimation> clientAnimation;
    engine::Ref<::OverheadTiredUI> overheadTiredUI;
    engine::Ref<::ClientFeels> clientFeels;
    std::vector<engine::Ref<::SatisfiedClients>> satisfiedClients;
    engine::Ref<::ClientBag> clientBag;

    ::ClientTiredness* ClientTiredness() const { return clientTiredness.get(); }
    ::Client* Client() const { return client.get(); }
    ::ClientAnimation* ClientAnimation() const { return clientAnimation.get(); }
    ::OverheadTiredUI* OverheadTiredUI() const { return overheadTiredUI.get(); }
    ::ClientFeels* ClientFeels() const { return clientFeels.get(); }
    // Returns the list itself without copying it; single entries may still be empty.
    const std::vector<engine::Ref<::SatisfiedClients>>& SatisfiedClients() const {
        return satisfiedClients;
    }
    ::ClientBag* ClientBag() const { return clientBag.get(); }
    void ClientBag(::ClientBag* value);
};
