#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class PlayerFeels;
class PlayerAnimations;
class PlayerBully;
class PlayerLevel;
class PlayerBag;
class PlayerMoney;
class Player_Basics;

// The avatar hub: every part of the game reaches the avatar's components through it.
// The references are scene data; the accessors return null once a component is gone.
class PlayerBehaviour : public engine::Component {
public:
    // The hub of the current scene; the latest one to wake wins.
    static PlayerBehaviour* Instance();
    // The current hub's wallet; null without a hub or without a wallet.
    static ::PlayerMoney* CurrentWallet();

    engine::Ref<::PlayerFeels> playerFeels;
    engine::Ref<::PlayerAnimations> playerAnimations;
    engine::Ref<::PlayerBully> playerBully;
    engine::Ref<::PlayerLevel> playerLevel;
    engine::Ref<::PlayerBag> playerBag;
    engine::Ref<::PlayerMoney> playerMoney;
    engine::Ref<::Player_Basics> player_Basics;

    ::PlayerFeels* PlayerFeels() const { return playerFeels.get(); }
    ::PlayerAnimations* PlayerAnimations() const { return playerAnimations.get(); }
    ::PlayerBully* PlayerBully() const { return playerBully.get(); }
    ::PlayerLevel* PlayerLevel() const { return playerLevel.get(); }
    ::PlayerBag* PlayerBag() const { return playerBag.get(); }
    ::PlayerMoney* PlayerMoney() const { return playerMoney.get(); }
    ::Player_Basics* Player_Basics() const { return player_Basics.get(); }

    void Awake() override;
};
