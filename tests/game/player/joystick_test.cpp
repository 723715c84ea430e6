#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "GameFixtures.h"
#include "TestWorld.h"

namespace {

using testing_support::TestWorld;

constexpr float kTolerance = 1e-4f;
const glm::vec2 kRest(150.0f, 150.0f);
const glm::vec2 kTouch(300.0f, 300.0f);

class JoystickDrag : public ::testing::Test {
protected:
    void SetUp() override {
        world_.Step();  // the start measures the ring: radius 200 / 2 = 100
        ASSERT_FLOAT_EQ(stick_.inputs->joystickRadius, 100.0f);
        stick_.inputs->PointerDown({kTouch});
    }
    void ExpectNear(glm::vec2 actual, glm::vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, kTolerance);
        EXPECT_NEAR(actual.y, expected.y, kTolerance);
    }

    TestWorld world_;
    testing_support::Joystick stick_ = testing_support::BuildJoystick(world_, 200.0f, kRest);
};

TEST_F(JoystickDrag, TouchingPlacesTheVisualsUnderTheFinger) {
    EXPECT_TRUE(stick_.combo->activeSelf());
    ExpectNear(stick_.knob->ScreenPosition(), kTouch);
    ExpectNear(stick_.ring->ScreenPosition(), kTouch);
}

struct DragCase {
    const char* name;
    glm::vec2 drag;       // from the touch point
    glm::vec2 vector;     // JoystickVec
    glm::vec2 knobShift;  // knob from the touch point
};

TEST_F(JoystickDrag, TheVectorGrowsWithTheDragAndStaysOnTheRimBeyondIt) {
    const DragCase cases[] = {
        {"half the radius", {50, 0}, {0.5f, 0}, {25, 0}},
        {"at the rim", {0, 100}, {0, 1}, {0, 100}},
        {"beyond the rim", {-300, 0}, {-1, 0}, {-100, 0}},
        {"beyond, diagonal", {300, -400}, {0.6f, -0.8f}, {60, -80}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        stick_.inputs->Drag({kTouch + c.drag});
        ExpectNear(stick_.inputs->JoystickVec, c.vector);
        ExpectNear(stick_.knob->ScreenPosition() - kTouch, c.knobShift);
        ExpectNear(stick_.ring->ScreenPosition(), kTouch);
    }
}

TEST_F(JoystickDrag, ReleasingZeroesTheVectorAndPutsTheVisualsBack) {
    stick_.inputs->Drag({kTouch + glm::vec2(40, 30)});
    stick_.inputs->PointerUp();
    EXPECT_EQ(stick_.inputs->JoystickVec, glm::vec2(0.0f));
    EXPECT_FALSE(stick_.combo->activeSelf());
    ExpectNear(stick_.knob->ScreenPosition(), kRest);
    ExpectNear(stick_.ring->ScreenPosition(), kRest);
}

// The radius is the ring's height over radiusJoystick, exactly, wherever the ring rests:
// read off the ring's corners it would carry their rounding, and the same drag would
// move the avatar differently on screens of other sizes.
TEST(JoystickRadius, IsTheRingsOwnHeightWhereverItRests) {
    const glm::vec2 restingPlaces[] = {{150.0f, 150.0f}, {150.0f, 224.0909f}, {853.33f, 224.1046f}};
    for (const glm::vec2 rest : restingPlaces) {
        SCOPED_TRACE(rest.y);
        TestWorld world;
        const testing_support::Joystick stick = testing_support::BuildJoystick(world, 200.0f, rest);
        world.Step();
        EXPECT_EQ(stick.inputs->joystickRadius, 100.0f);
    }
}

}  // namespace
