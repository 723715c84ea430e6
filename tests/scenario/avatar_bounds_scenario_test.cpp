#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/GroundDistance.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/World.h"
#include "game/people/Client.h"
#include "game/player/Joystick_Inputs.h"
#include "game/player/Player_Basics.h"
#include "game/stations/GymEquipment.h"
#include "sim/FullGym.h"
#include "sim/GameSession.h"

namespace {

using engine::DistanceXZ;

constexpr float kFrame = 1.0f / 60.0f;

// Whether the straight line from `from` to `to` passes through the box.
bool Crosses(const glm::vec3& from, const glm::vec3& to, const engine::Bounds& box) {
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = to[axis] - from[axis];
        if (std::abs(d) < 1e-6f) {
            if (from[axis] < box.min[axis] || from[axis] > box.max[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (box.min[axis] - from[axis]) / d;
        float t1 = (box.max[axis] - from[axis]) / d;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

// The shipped gym as a new player finds it.
class FreshGym : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = std::make_unique<GameSession>(SessionOptions{.fresh = true});
        std::string error;
        ASSERT_TRUE(session_->Open(&error)) << error;
        for (int frame = 0; frame < 5; ++frame) {
            world().Frame(kFrame);
        }
        avatar_ = world().FindObjectOfType<Player_Basics>();
        stick_ = world().FindObjectOfType<Joystick_Inputs>();
        ASSERT_TRUE(avatar_ && stick_);
    }

    engine::World& world() { return session_->world(); }

    // Holds the stick one way for a while, then lets go.
    void Hold(const glm::vec2& direction, float seconds) {
        stick_->JoystickVec = direction;
        for (float t = 0.0f; t < seconds; t += kFrame) {
            world().Frame(kFrame);
        }
        stick_->JoystickVec = glm::vec2(0.0f);
    }

    std::unique_ptr<GameSession> session_;
    Player_Basics* avatar_ = nullptr;
    Joystick_Inputs* stick_ = nullptr;
};

// Pressed against any outer wall from inside the gym, the avatar's body stays out of the
// wall, and the camera still sees it from the knees up: a wall on the camera's side is
// low enough not to cut the avatar off at the waist.
TEST_F(FreshGym, AnAvatarPressedAgainstAWallStaysOutOfItAndInSight) {
    struct Case {
        const char* wall;
        glm::vec2 toward;  // the push, from inside the gym
    };
    const Case cases[] = {{"South wall (west)", {0, -1}},
                          {"South wall (east)", {0, -1}},
                          {"North wall", {0, 1}},
                          {"West wall", {-1, 0}},
                          {"East wall", {1, 0}}};
    const auto* body = avatar_->GetComponent<engine::CharacterController>();
    const engine::SceneObject* camera = world().FindWithTag("MainCamera");
    ASSERT_TRUE(body && camera);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        const engine::SceneObject* wall = nullptr;
        for (const auto& object : world().objects()) {
            wall = object->name() == c.wall ? object.get() : wall;
        }
        ASSERT_NE(wall, nullptr);
        const engine::Bounds box = wall->GetComponent<engine::BoxCollider>()->WorldBounds();
        const glm::vec3 middle = box.center();
        // Two metres inside the wall's middle, then a push into it and a wait for the camera.
        const glm::vec3 start(middle.x - c.toward.x * 2.5f, 0.0f, middle.z - c.toward.y * 2.5f);
        avatar_->transform().SetPosition(start);
        Hold(c.toward, 1.5f);
        Hold(glm::vec2(0.0f), 3.0f);

        const glm::vec3 at = avatar_->transform().position();
        const glm::vec2 nearest = glm::clamp(glm::vec2(at.x, at.z), glm::vec2(box.min.x, box.min.z),
                                             glm::vec2(box.max.x, box.max.z));
        EXPECT_GE(glm::length(glm::vec2(at.x, at.z) - nearest), body->radius - 0.01f)
            << "the body is inside the wall";
        EXPECT_LT(glm::length(glm::vec2(at.x, at.z) - nearest), body->radius + 0.1f)
            << "the push never reached the wall";
        const glm::vec3 knees = at + glm::vec3(0.0f, 0.4f, 0.0f);
        EXPECT_FALSE(Crosses(camera->transform().position(), knees, box))
            << "the wall hides the avatar's body from the camera";
    }
}

// The finished gym, every machine bought and most of them in use.
class FinishedGym : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = std::make_unique<GameSession>(SessionOptions{.fresh = true});
        std::string error;
        ASSERT_TRUE(session_->Open(&error)) << error;
        ASSERT_TRUE(BuildFullGym(*session_, FullGymOptions{}, &error)) << error;
        avatar_ = world().FindObjectOfType<Player_Basics>();
        stick_ = world().FindObjectOfType<Joystick_Inputs>();
        ASSERT_TRUE(avatar_ && stick_);
    }

    engine::World& world() { return session_->world(); }

    // Steers the avatar at `goal` for a while, as a thumb held toward it would.
    void SteerAt(const glm::vec3& goal, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            const glm::vec3 at = avatar_->transform().position();
            const glm::vec2 toward(goal.x - at.x, goal.z - at.z);
            stick_->JoystickVec =
                glm::length(toward) > 1e-3f ? glm::normalize(toward) : glm::vec2(0.0f);
            world().Frame(kFrame);
        }
        stick_->JoystickVec = glm::vec2(0.0f);
    }

    std::unique_ptr<GameSession> session_;
    Player_Basics* avatar_ = nullptr;
    Joystick_Inputs* stick_ = nullptr;
};

// Walking at a machine from any side the avatar stops at the client's elbow: it never
// stands inside the machine with its client, yet stays close enough for the punch (the
// client's volume meets the avatar's body), and the client's own way onto the machine
// is still on the navigation mesh: the machine's keep-out post sits on a kinematic body,
// which the mesh leaves out as it leaves out everything that moves.
TEST_F(FinishedGym, TheAvatarStopsBesideEveryKindOfMachineWithinPunchingReach) {
    const float avatarRadius = avatar_->GetComponent<engine::CharacterController>()->radius;
    const glm::vec3 entrance = world().FindWithTag("EndFollow")->transform().position();
    // A punch lands when the client's volume meets the avatar's body.
    const std::vector<Client*> clients = world().FindObjectsOfType<Client>();
    ASSERT_FALSE(clients.empty());
    const auto* volume = clients.front()->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(volume, nullptr);
    const float punchReach = volume->radius + avatarRadius;
    for (const char* kind : {"EquipRunning", "EquipJumping", "EquipWeight", "EquipPushUp"}) {
        SCOPED_TRACE(kind);
        const GymEquipment* machine = nullptr;
        for (const engine::SceneObject* object : world().FindObjectsWithTag(kind)) {
            const auto* equipment = object->GetComponent<GymEquipment>();
            if (equipment != nullptr && equipment->isPurchased && object->activeInHierarchy()) {
                machine = equipment;
                break;
            }
        }
        ASSERT_NE(machine, nullptr) << "the finished gym has this kind of machine";
        const glm::vec3 spot = machine->waypointToUse.get()->transform().position();

        std::vector<glm::vec3> corners;
        ASSERT_TRUE(
            world().GetService<engine::NavigationService>().FindPath(entrance, spot, &corners));
        ASSERT_FALSE(corners.empty());
        EXPECT_LT(DistanceXZ(corners.back(), spot), 0.2f) << "clients walk onto the machine";

        for (const glm::vec3 side :
             {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
            SCOPED_TRACE(testing::Message() << "from " << side.x << "," << side.z);
            avatar_->transform().SetPosition(spot + side * 1.8f);
            SteerAt(spot, 2.0f);
            const float apart = DistanceXZ(avatar_->transform().position(), spot);
            EXPECT_GE(apart, 0.9f) << "the avatar shares the client's place";
            EXPECT_LT(apart, punchReach) << "the avatar cannot reach the client";
        }
    }
}

}  // namespace
