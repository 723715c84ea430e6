#pragma once

#include <string>

#include "engine/feel/Hook.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/boosts/PropManager.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SinglePlayerMoneyManager.h"
#include "game/player/Joystick_Inputs.h"
#include "game/player/PlayerAnimations.h"
#include "game/player/PlayerFeels.h"
#include "game/player/PlayerLevel.h"
#include "game/player/Player_Basics.h"
#include "game/player/Status_Player.h"

namespace testing_support {

// What the avatar should carry besides its hub, wallet, feedback hooks and animations.
struct AvatarOptions {
    int startingMoney = 0;
    bool withLevel = false;     // PlayerLevel, accepting experience (_isPlayer)
    bool withMovement = false;  // Player_Basics + CharacterController + Status_Player
    float speed = 5.0f;         // Status_Player.Speed when moving
    // False leaves the avatar hidden, so a test can add or set more before it wakes;
    // showing it (object->SetActive(true)) wakes everything.
    bool show = true;
};

// The parts of a minimal avatar; a part not asked for stays null.
struct Avatar {
    engine::SceneObject* object = nullptr;  // tagged "Player", at the origin
    PlayerBehaviour* hub = nullptr;         // its references are all wired
    PlayerMoney* money = nullptr;
    SinglePlayerMoneyManager* moneyCounter = nullptr;  // on its own object, shown at once
    engine::Text* moneyText = nullptr;
    PlayerFeels* feels = nullptr;
    PlayerAnimations* animations = nullptr;  // no animator set
    PlayerLevel* level = nullptr;
    Player_Basics* basics = nullptr;
    engine::CharacterController* controller = nullptr;
    Status_Player* status = nullptr;
};

// Builds the avatar in world (usually a TestWorld). The wallet restores or credits its
// money in its start, so run a frame before reading currentMoney.
Avatar BuildAvatar(engine::World& world, const AvatarOptions& options = {});

// The floating joystick on an object tagged "Joystick": a ring of the given height resting
// at restPosition (screen pixels) and radiusJoystick 2, so the knob travels half the
// height. Shown at once; its start (which measures the ring) runs with the next frame.
struct Joystick {
    Joystick_Inputs* inputs = nullptr;
    engine::Widget* knob = nullptr;
    engine::Widget* ring = nullptr;
    engine::SceneObject* combo = nullptr;  // parent of knob and ring, hidden until touched
};
Joystick BuildJoystick(engine::World& world, float ringHeight = 200.0f,
                       glm::vec2 restPosition = glm::vec2(150.0f, 150.0f));

// A boost manager on its own object, shown at once (it registers as PropManager::instance()).
PropManager* BuildPropManager(engine::World& world);

// A hook that plays one sound; a RecordingFeedback counts it as "sound:<id>".
engine::Hook SoundHook(const std::string& id);

}  // namespace testing_support
