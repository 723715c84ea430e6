#pragma once

#include <glm/vec3.hpp>

#include "engine/feel/Hook.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Joystick_Inputs;
class Status_Player;

// Walks the avatar by the joystick, turns its body model toward where it goes, and
// keeps the count of people following it (people change that count, not this class).
class Player_Basics : public engine::Component {
public:
    engine::Hook walkFeel;                   // each frame while the avatar moves
    engine::Ref<engine::SceneObject> model;  // the body model that turns
    engine::Ref<engine::CharacterController> ch;
    engine::Ref<Joystick_Inputs> input;
    engine::Ref<Status_Player> stat;
    int peoplesFollowing = 0;
    int maxNumOfpeoplesFollowing = 0;

    void Start() override;
    void Update() override;

private:
    void storeReferences();
    void movement();
    void rotate();
    void setOrientation(const glm::vec3& target);
};
