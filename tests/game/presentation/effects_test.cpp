/*
 * Checks three visual components by their result after simulated time: a spinner's heading, a
 * scrolling texture's offset and a sign's alignment with the camera. Objects are set up, the world
 * runs, and the transform or renderer is read back. The spinner and the belt are built hidden and
 * shown once complete, while the sign starts without a camera on purpose.
 */
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/presentation/BillBoardEffect.h"
#include "game/presentation/OffsetTex.h"
#include "game/presentation/RotateObject.h"

namespace {

using testing_support::TestWorld;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

struct SpinCase {
    const char* label;
    bool x;
    bool y;
    float xvalue;  // the scene's factor
    glm::vec3 forwardAfterOneSecond;
};

class Spin : public ::testing::TestWithParam<SpinCase> {};

// Starting from forward +z, 90 degrees about y in one second ends at +x. In the second case
// neither axis is chosen, yet the x factor of 2 still applies: 90 * 2 = 180 degrees about x, which
// ends at -z.
TEST_P(Spin, TurnsAboutItsOwnAxesAtSpeedTimesFactorPerSecond) {
    const SpinCase& c = GetParam();
    TestWorld world;
    engine::SceneObject* object = world.CreateHidden("spinner");
    RotateObject* spinner = object->AddComponent<RotateObject>();
    spinner->X = c.x;
    spinner->Y = c.y;
    spinner->xvalue = c.xvalue;
    spinner->speed = 90.0f;
    object->SetActive(true);
    world.RunFor(1.0);
    ExpectNear(object->transform().forward(), c.forwardAfterOneSecond);
}

// The labels become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AtNinetyDegreesPerSecond, Spin,
    ::testing::Values(SpinCase{"QuarterTurnAboutY", false, true, 0.0f, {1.0f, 0.0f, 0.0f}},
                      SpinCase{
                          "SceneFactorOfAnUnchosenAxis", false, false, 2.0f, {0.0f, 0.0f, -1.0f}}),
    [](const auto& info) { return std::string(info.param.label); });

// The offset is taken from the clock, so frames of any length land on the same place.
TEST(ScrollingTexture, TheDefaultsMoveItsOwnRenderersTextureHalfAUnitASecondAlongItsLength) {
    for (const float frame : {1.0f / 60.0f, 0.1f}) {
        SCOPED_TRACE(frame);
        TestWorld world;
        engine::SceneObject* belt = world.CreateHidden("belt");
        engine::MeshRenderer* renderer = belt->AddComponent<engine::MeshRenderer>();
        belt->AddComponent<OffsetTex>();
        // A second renderer shows that the scrolling stays on the belt's own one.
        engine::MeshRenderer* other =
            world.CreateObject("other")->AddComponent<engine::MeshRenderer>();
        belt->SetActive(true);
        world.RunFor(2.0, frame);
        EXPECT_NEAR(renderer->textureOffset.x, 0.0f, 1e-6f);
        // Expected from the world's clock rather than from 2.0, since whole frames need not end
        // exactly on two seconds.
        EXPECT_NEAR(renderer->textureOffset.y, 0.5f * static_cast<float>(world.time().time), 1e-4f);
        EXPECT_EQ(other->textureOffset, glm::vec2(0.0f));
    }
}

TEST(BillBoard, WithoutACameraItDoesNothingAndKeepsLookingForOne) {
    TestWorld world;
    engine::SceneObject* sign = world.CreateObject("sign");
    // Turned 30 degrees so that an untouched sign differs from one reset to the default rotation.
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    sign->transform().SetRotation(turned);
    sign->AddComponent<BillBoardEffect>();
    world.Step(5);
    ExpectNear(sign->transform().forward(), turned * glm::vec3(0, 0, 1));

    // The camera appears after the sign has already run five frames, so a search made only at the
    // start would miss it.
    engine::SceneObject* camera = world.CreateObject("camera");
    camera->SetTag("MainCamera");
    // Looking north and down, turned a little to the east.
    camera->transform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)) *
                                    glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0)));
    world.Step();
    // The sign takes the camera's viewing direction, parallel to it, rather than pointing at the
    // camera's position.
    ExpectNear(sign->transform().forward(), camera->transform().forward());
    EXPECT_NEAR(sign->transform().right().y, 0.0f, 1e-4f) << "the sign stays level";
}

}  // namespace
