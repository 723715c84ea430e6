/*
 * Checks the way from a held joystick to a walking avatar: distance, heading, running flag and
 * step hook. Tests drive the stick with pointer events in screen pixels, step the world, and read
 * the result from the avatar, its model and the recorded sounds. The fixture's Build must come
 * before Hold, because the stick knows its radius only after the first frame. The two
 * free-standing suites build a new world per case, so speeds and flags do not leak between cases.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "GameFixtures.h"
#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "engine/render/Animator.h"

namespace {

using testing_support::Avatar;
using testing_support::AvatarOptions;
using testing_support::RecordingFeedback;
using testing_support::TestWorld;

constexpr char kRunning[] = "running";
const glm::vec2 kTouch(300.0f, 300.0f);

// An avatar on open ground with the joystick and the boost manager of a scene.
class Movement : public ::testing::Test {
protected:
    // Assembles the avatar hidden, shows it, and runs the first frame. The model is a child object
    // because it is what turns, while position is read from the avatar itself.
    void Build(float speed, bool withAnimator = true) {
        avatar_ = testing_support::BuildAvatar(
            world_, AvatarOptions{.withMovement = true, .speed = speed, .show = false});
        model_ = world_.CreateObject("model", &avatar_.object->transform());
        avatar_.basics->model = model_;
        avatar_.basics->walkFeel = testing_support::SoundHook("step");
        avatar_.animations->_onRunning = kRunning;
        if (withAnimator) {
            animator_ = model_->AddComponent<engine::Animator>();
            avatar_.animations->_animation = animator_;
        }
        avatar_.object->SetActive(true);
        world_.Step();
        // Drops whatever the first frame recorded, so Steps() counts from zero for the test.
        feedback_.Clear();
    }
    // Holds the stick at `vector` (length up to 1) from now on.
    void Hold(glm::vec2 vector) {
        stick_.inputs->PointerDown({kTouch});
        // Scaling by the radius makes the drag length equal the wanted vector length: a vector of
        // length 1 ends exactly on the rim.
        stick_.inputs->Drag({kTouch + vector * stick_.inputs->joystickRadius});
    }
    glm::vec3 Position() const { return avatar_.object->transform().position(); }
    glm::vec3 Facing() const { return model_->transform().forward(); }
    int Steps() const { return feedback_.Count("sound", "step"); }

    // The members below are built from the world in their initializers, so it has to stay first.
    TestWorld world_;
    RecordingFeedback feedback_{world_};
    PropManager* manager_ = testing_support::BuildPropManager(world_);
    testing_support::Joystick stick_ = testing_support::BuildJoystick(world_);
    Avatar avatar_;
    engine::SceneObject* model_ = nullptr;
    engine::Animator* animator_ = nullptr;
};

struct MultiplierCase {
    float multiplier;
    float distance;  // after 60 frames at speed 5, stick fully right
};

TEST(MovementBoost, TheMultiplierScalesTheWalkNotTheStick) {
    const MultiplierCase cases[] = {{1.0f, 5.0f}, {1.3f, 6.5f}};
    for (const MultiplierCase& c : cases) {
        SCOPED_TRACE(c.multiplier);
        TestWorld world;
        PropManager* manager = testing_support::BuildPropManager(world);
        testing_support::Joystick stick = testing_support::BuildJoystick(world);
        Avatar avatar =
            testing_support::BuildAvatar(world, AvatarOptions{.withMovement = true, .speed = 5});
        world.Step();
        manager->speed = c.multiplier;
        stick.inputs->PointerDown({kTouch});
        // 500 pixels is meant to lie beyond the rim, where the vector is held at length 1.
        // Distance then depends on speed and multiplier alone: 5 * 1.3 over one second is 6.5.
        stick.inputs->Drag({kTouch + glm::vec2(500, 0)});

        const glm::vec3 before = avatar.object->transform().position();
        world.Step(60);
        const glm::vec3 walked = avatar.object->transform().position() - before;
        EXPECT_NEAR(walked.x, c.distance, 1e-3f);
        EXPECT_NEAR(walked.z, 0.0f, 1e-4f);
        // The boost must not reach the stick's own vector, which stays at 1 even at multiplier
        // 1.3.
        EXPECT_EQ(stick.inputs->JoystickVec, glm::vec2(1.0f, 0.0f));
    }
}

TEST_F(Movement, ScreenUpWalksTowardWorldPlusZAndTurnsTheModelThere) {
    Build(5.0f);
    Hold({0.0f, 1.0f});
    world_.Step(60);
    EXPECT_GT(Position().z, 4.9f);
    EXPECT_NEAR(Facing().z, 1.0f, 1e-3f);
    EXPECT_TRUE(animator_->GetBool(kRunning));
    EXPECT_EQ(Steps(), 60) << "the walk hook fires every moving frame";
}

TEST_F(Movement, ReleasingStopsTheNextFrameAndKeepsTheHeading) {
    Build(5.0f);
    Hold({1.0f, 0.0f});
    world_.Step(60);
    const glm::vec3 heading = Facing();
    // Makes sure the model has really turned; otherwise an unturned model would pass the
    // unchanged-heading check below.
    ASSERT_GT(heading.x, 0.99f);

    const glm::vec3 atRelease = Position();
    stick_.inputs->PointerUp();
    // One frame is checked on its own first, so coasting right after the release is noticed.
    world_.Step();
    EXPECT_NEAR(glm::length(Position() - atRelease), 0.0f, 1e-6f);
    world_.Step(10);
    EXPECT_NEAR(glm::length(Position() - atRelease), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(Facing() - heading), 0.0f, 1e-6f);
    EXPECT_FALSE(animator_->GetBool(kRunning));
}

struct SpeedCase {
    float speed;
    bool running;
};

// The frame is 1/64 s so that 0.2 units a second survives the trip to a distance and back.
TEST(MovementThreshold, ExactlyPointTwoCountsAsStanding) {
    // The limit itself counts as standing, so running needs a speed strictly above 0.2.
    const SpeedCase cases[] = {{0.2f, false}, {0.21f, true}};
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.speed);
        TestWorld world;
        RecordingFeedback feedback(world);
        testing_support::BuildPropManager(world);
        testing_support::Joystick stick = testing_support::BuildJoystick(world);
        Avatar avatar = testing_support::BuildAvatar(
            world, AvatarOptions{.withMovement = true, .speed = c.speed, .show = false});
        auto* animator = avatar.object->AddComponent<engine::Animator>();
        avatar.animations->_animation = animator;
        avatar.animations->_onRunning = kRunning;
        avatar.basics->walkFeel = testing_support::SoundHook("step");
        avatar.object->SetActive(true);
        world.Step();
        // Preset to the opposite of the expected value, so the check passes only if the frame
        // itself writes the flag.
        animator->SetBool(kRunning, !c.running);
        stick.inputs->PointerDown({kTouch});
        stick.inputs->Drag({kTouch + glm::vec2(500, 0)});

        world.Step(1, 1.0f / 64.0f);
        // Compared exactly: a speed off by one rounding step could fall on the other side of the
        // limit and make the case meaningless.
        ASSERT_EQ(glm::length(avatar.controller->velocity()), c.speed);
        EXPECT_EQ(animator->GetBool(kRunning), c.running);
        EXPECT_EQ(feedback.Count("sound", "step"), c.running ? 1 : 0);
    }
}

TEST_F(Movement, WithoutAnAnimatorTheAvatarStillWalksTurnsAndFiresTheHook) {
    Build(5.0f, /*withAnimator=*/false);
    Hold({-1.0f, 0.0f});
    world_.Step(30);
    // 30 frames are half a second, so about 2.5 units at speed 5; the bound leaves a little slack.
    EXPECT_LT(Position().x, -2.4f);
    EXPECT_LT(Facing().x, -0.9f);
    EXPECT_EQ(Steps(), 30);
}

}  // namespace
