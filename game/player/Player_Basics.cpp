/*
 * Drives the avatar from the joystick: each frame Update first moves the character controller,
 * then turns the body model toward the stick's direction. Start collects the controller, joystick
 * and stats both steps read. Speed comes from the stats times PropManager's factor, and the
 * running animation follows the controller's velocity rather than the stick.
 */
#include "game/player/Player_Basics.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/data/Data.h"
#include "engine/scene/World.h"
#include "game/boosts/PropManager.h"
#include "game/core/PlayerBehaviour.h"
#include "game/player/Joystick_Inputs.h"
#include "game/player/PlayerAnimations.h"
#include "game/player/Status_Player.h"

namespace {

constexpr float kRunningSpeed = 0.2f;  // above this the avatar counts as running
// At 60 frames a second this makes about a sixth of the remaining turn per frame, so the turn
// slows as it nears the goal.
constexpr float kTurnRate = 10.0f;     // fraction of the turn made per second
// Vectors closer than this (squared) count as equal, so a released joystick keeps the
// heading instead of turning toward a zero direction.
constexpr float kSamePointSquared = 1e-10f;

void SetRunning(bool running) {
    if (PlayerBehaviour* hub = PlayerBehaviour::Instance()) {
        if (PlayerAnimations* animations = hub->PlayerAnimations()) {
            animations->PlayBoolRunning(running);
        }
    }
}

// Normalised linear interpolation along the shorter way round.
glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
    // A quaternion and its negative are the same rotation; a negative dot product means the blend
    // would go the long way round.
    if (glm::dot(from, to) < 0.0f) {
        to = -to;
    }
    // A weighted mix of two unit quaternions is shorter than one unless they match, and a rotation
    // needs unit length.
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

void Player_Basics::Start() {
    storeReferences();
}

void Player_Basics::Update() {
    movement();
    rotate();
}

void Player_Basics::storeReferences() {
    ch.reset(GetComponent<engine::CharacterController>());
    // The joystick is sought by tag only here. Without one, the stick reads as zero and the avatar
    // stands still.
    if (engine::SceneObject* joystick = world().FindWithTag("Joystick")) {
        input.reset(joystick->GetComponent<Joystick_Inputs>());
    }
    stat.reset(GetComponent<Status_Player>());
}

void Player_Basics::movement() {
    const float multiplier = PropManager::instance() ? PropManager::instance()->speed : 1.0f;
    // A current speed of 4 with a factor of 1.5 gives 6, and a half-pushed stick then moves at 3.
    // Without stats the speed is 0.
    const float s = (stat ? stat->currentSpeed : 0.0f) * multiplier;
    const glm::vec2 stick = input ? input->JoystickVec : glm::vec2(0.0f);

    engine::CharacterController* controller = ch.get();
    if (controller == nullptr) {
        return;
    }
    // The stick's up direction becomes world +z, and the vertical part keeps the controller's
    // present velocity.
    const glm::vec3 v(stick.x * s, controller->velocity().y, stick.y * s);
    controller->SimpleMove(v);

    const float m = glm::length(controller->velocity());
    if (m > kRunningSpeed) {
        SetRunning(true);
        walkFeel.Invoke();
    } else {
        SetRunning(false);
    }
}

void Player_Basics::rotate() {
    const glm::vec2 stick = input ? input->JoystickVec : glm::vec2(0.0f);
    const glm::vec3 position = transform().position();
    // A point beside the avatar in the stick's direction, on the same ground axes movement uses.
    const glm::vec3 target = position + glm::vec3(stick.x, 0.0f, stick.y);
    const glm::vec3 offset = target - position;
    if (glm::dot(offset, offset) < kSamePointSquared) {
        return;
    }
    setOrientation(target);
}

void Player_Basics::setOrientation(const glm::vec3& target) {
    engine::SceneObject* body = model.get();
    if (body == nullptr) {
        return;
    }
    engine::Transform& bodyTransform = body->transform();
    const glm::vec3 toward = target - bodyTransform.position();
    // Normalising a zero-length vector would give an invalid rotation, so a target at the body's
    // own position is skipped.
    if (glm::dot(toward, toward) < kSamePointSquared) {
        return;
    }
    // Left-handed look: the model's forward is its local +z.
    const glm::quat desired = glm::quatLookAtLH(glm::normalize(toward), glm::vec3(0, 1, 0));
    // Capped at 1 so a frame longer than 0.1 seconds lands on the heading instead of turning past
    // it.
    const float t = std::min(1.0f, kTurnRate * time().deltaTime);
    bodyTransform.SetRotation(Nlerp(bodyTransform.rotation(), desired, t));
}

PUMPWICK_COMPONENT(Player_Basics, [](auto& c) {
    c.field("walkFeel", &Player_Basics::walkFeel)
        .field("model", &Player_Basics::model)
        .field("maxNumOfpeoplesFollowing", &Player_Basics::maxNumOfpeoplesFollowing);
});
