/*
 * Builds the small sets of objects that tests share: an avatar, a joystick, a boost manager and a
 * sound hook. The builders create their objects in the caller's world, wire the references between
 * components and hand back plain pointers, which stay useful only as long as that world keeps the
 * objects.
 */
#include "GameFixtures.h"

#include <vector>

// CharacterController keeps shapes by value; making one needs their full type.
#include "engine/physics/detail/Shape.h"

namespace testing_support {

Avatar BuildAvatar(engine::World& world, const AvatarOptions& options) {
    Avatar avatar;

    engine::SceneObject* counter = world.CreateObject("MoneyCounter");
    avatar.moneyText = counter->AddComponent<engine::Text>();
    avatar.moneyCounter = counter->AddComponent<SinglePlayerMoneyManager>();
    avatar.moneyCounter->moneyText = avatar.moneyText;

    avatar.object = world.CreateObject("Player");
    // Hidden before the first component is added, so none of them wakes while the hub and the
    // wallet still lack their references.
    avatar.object->SetActive(false);
    avatar.object->SetTag("Player");
    avatar.hub = avatar.object->AddComponent<PlayerBehaviour>();
    avatar.money = avatar.object->AddComponent<PlayerMoney>();
    avatar.money->startingMoney = options.startingMoney;
    avatar.money->SP_MoneyManager = avatar.moneyCounter;
    avatar.feels = avatar.object->AddComponent<PlayerFeels>();
    avatar.animations = avatar.object->AddComponent<PlayerAnimations>();
    avatar.hub->playerMoney = avatar.money;
    avatar.hub->playerFeels = avatar.feels;
    avatar.hub->playerAnimations = avatar.animations;

    if (options.withLevel) {
        avatar.level = avatar.object->AddComponent<PlayerLevel>();
        avatar.level->_isPlayer = true;
        avatar.hub->playerLevel = avatar.level;
    }
    // These parts are added while the avatar is hidden too, so Speed is set before Status_Player
    // wakes.
    if (options.withMovement) {
        avatar.controller = avatar.object->AddComponent<engine::CharacterController>();
        avatar.status = avatar.object->AddComponent<Status_Player>();
        avatar.status->Speed = options.speed;
        avatar.basics = avatar.object->AddComponent<Player_Basics>();
        avatar.hub->player_Basics = avatar.basics;
    }
    if (options.show) {
        avatar.object->SetActive(true);
    }
    return avatar;
}

Joystick BuildJoystick(engine::World& world, float ringHeight, glm::vec2 restPosition) {
    Joystick joystick;
    engine::SceneObject* area = world.CreateObject("Joystick");
    area->SetTag("Joystick");
    joystick.combo = world.CreateObject("combo", &area->transform());
    // The combo is hidden before the ring and knob are made under it, so neither is ever on show
    // here.
    joystick.combo->SetActive(false);
    joystick.ring =
        world.CreateObject("ring", &joystick.combo->transform())->AddComponent<engine::Widget>();
    joystick.ring->size = glm::vec2(ringHeight, ringHeight);
    joystick.ring->SetScreenPosition(restPosition);
    joystick.knob =
        world.CreateObject("knob", &joystick.combo->transform())->AddComponent<engine::Widget>();
    joystick.knob->SetScreenPosition(restPosition);
    // Unlike the avatar, this object is already shown. The fields below must be filled before the
    // next frame, when the start reads the ring.
    joystick.inputs = area->AddComponent<Joystick_Inputs>();
    joystick.inputs->radiusJoystick = 2.0f;
    joystick.inputs->Joystick = joystick.knob;
    joystick.inputs->JoystickBG = joystick.ring;
    joystick.inputs->joystickCombo = joystick.combo;
    return joystick;
}

PropManager* BuildPropManager(engine::World& world) {
    return world.CreateObject("PropManager")->AddComponent<PropManager>();
}

engine::Hook SoundHook(const std::string& id) {
    engine::HookAction action;
    action.kind = engine::HookAction::Kind::Feedback;
    action.feedback.kind = "sound";
    // The id goes in without a prefix: SoundHook("ding") is counted as "sound:ding".
    action.feedback.id = id;
    return engine::Hook(std::vector<engine::HookAction>{action});
}

}  // namespace testing_support
