/*
 * Builds people out of boxes in a test world, plays their animators and checks where
 * client::FigureMotion draws the limbs. Each test steps the world, gathers a SceneSnapshot and
 * hands it to Pose, which writes one matrix per gathered mesh in the same order. Hanging finds a
 * part in the snapshot by its renderer and reads its direction from the matrix of the same index,
 * so snapshot and matrices must come from the same frame.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "TestWorld.h"
#include "client/FigureMotion.h"
#include "client/SceneSnapshot.h"
#include "engine/render/Render.h"

namespace {

using testing_support::TestWorld;

struct Figure {
    engine::SceneObject* root = nullptr;
    engine::Animator* animator = nullptr;
    engine::MeshRenderer* leftLeg = nullptr;
    engine::MeshRenderer* rightLeg = nullptr;
    engine::MeshRenderer* leftArm = nullptr;
    engine::MeshRenderer* rightArm = nullptr;
};

engine::MeshRenderer* Part(TestWorld& world, engine::SceneObject* root, const char* name,
                           glm::vec3 at, glm::vec3 size) {
    // The part is a child of the root, so `at` is measured from the person's feet; the size goes
    // on the renderer and leaves the transform unscaled.
    engine::SceneObject* part = world.CreateObject(name, &root->transform());
    part->transform().SetLocalPosition(at);
    auto* renderer = part->AddComponent<engine::MeshRenderer>();
    renderer->size = size;
    return renderer;
}

// A person 1.8 tall facing +z: legs, body, arms, head.
Figure MakeFigure(TestWorld& world, const char* rig, bool namedParts) {
    Figure figure;
    figure.root = world.CreateObject("Person");
    figure.animator = figure.root->AddComponent<engine::Animator>();
    figure.animator->rig = rig;
    auto name = [namedParts](const char* role, const char* plain) {
        return namedParts ? role : plain;
    };
    // Centres and sizes stack the parts without gaps: legs span 0 to 0.8, body 0.8 to 1.5 and head
    // 1.5 to 1.8.
    figure.leftLeg =
        Part(world, figure.root, name("LegL", "P1"), {-0.15f, 0.4f, 0}, {0.2f, 0.8f, 0.2f});
    figure.rightLeg =
        Part(world, figure.root, name("LegR", "P2"), {0.15f, 0.4f, 0}, {0.2f, 0.8f, 0.2f});
    Part(world, figure.root, "Body", {0, 1.15f, 0}, {0.5f, 0.7f, 0.3f});
    figure.leftArm =
        Part(world, figure.root, name("ArmL", "P3"), {-0.38f, 1.15f, 0}, {0.15f, 0.6f, 0.15f});
    figure.rightArm =
        Part(world, figure.root, name("ArmR", "P4"), {0.38f, 1.15f, 0}, {0.15f, 0.6f, 0.15f});
    Part(world, figure.root, "Head", {0, 1.65f, 0}, {0.3f, 0.3f, 0.3f});
    return figure;
}

// Where the part's far end points, relative to straight down: its local down axis.
glm::vec3 Hanging(const client::SceneSnapshot& snapshot, const std::vector<glm::mat4>& posed,
                  const engine::MeshRenderer* part) {
    for (size_t i = 0; i < snapshot.meshes.size(); ++i) {
        if (snapshot.meshes[i].renderer == part) {
            // Column 1 is where the matrix sends local +y, so its negative is the limb's down
            // axis, and normalizing drops the scale. A limb at rest gives (0, -1, 0); one swung 30
            // degrees forward gives z = 0.5.
            return glm::normalize(-glm::vec3(posed[i][1]));
        }
    }
    ADD_FAILURE() << "part not drawn";
    return glm::vec3(0.0f);
}

// One frame's snapshot with its matrices, kept together so that their indices match. Each Posed
// starts a new FigureMotion, which carries nothing over from an earlier frame.
struct Posed {
    client::SceneSnapshot snapshot;
    client::FigureMotion motion;
    std::vector<glm::mat4> matrices;

    explicit Posed(const engine::World& world) {
        snapshot.Gather(world, {});
        motion.Pose(snapshot, &matrices);
    }
    glm::vec3 Hang(const engine::MeshRenderer* part) const {
        return Hanging(snapshot, matrices, part);
    }
};

TEST(FigureMotion, AWalkerSwingsItsLegsBothWaysOnlyWhileWalking) {
    // In the second pass the limbs are called P1 to P4, so they swing only if the motion can tell
    // legs and arms without role names.
    for (const bool named : {true, false}) {
        TestWorld world;
        Figure figure = MakeFigure(world, "walker", named);
        world.Step(10);
        {
            const Posed standing(world);
            EXPECT_NEAR(standing.Hang(figure.leftLeg).y, -1.0f, 1e-5f) << "named " << named;
            EXPECT_NEAR(standing.Hang(figure.rightLeg).y, -1.0f, 1e-5f);
        }
        figure.animator->SetBool("IsWalking", true);
        world.Step(10);
        const Posed walking(world);
        const float left = walking.Hang(figure.leftLeg).z;
        const float right = walking.Hang(figure.rightLeg).z;
        EXPECT_GT(std::abs(left), 0.2f) << "named " << named;
        // The product is negative only for opposite signs, so it does not matter which leg leads
        // at this frame.
        EXPECT_LT(left * right, 0.0f) << "one leg forward, the other back";
        EXPECT_LT(walking.Hang(figure.leftArm).z * left, 0.0f) << "each arm swings against its leg";
    }
}

// One motion poses frame after frame, as the client does: a part renamed between frames
// takes the role of its new name.
TEST(FigureMotion, ARenamedPartPlaysItsNewRole) {
    TestWorld world;
    Figure figure = MakeFigure(world, "walker", true);
    figure.animator->SetBool("IsWalking", true);
    world.Step(10);
    client::SceneSnapshot snapshot;
    // The same motion takes both frames, so whatever it keeps for this renderer from the first
    // must give way to the new name.
    client::FigureMotion motion;
    std::vector<glm::mat4> posed;
    snapshot.Gather(world, {});
    motion.Pose(snapshot, &posed);
    EXPECT_GT(std::abs(Hanging(snapshot, posed, figure.leftLeg).z), 0.2f) << "a walking leg";

    figure.leftLeg->gameObject().SetName("Bar");
    world.Step(1);
    snapshot.Gather(world, {});
    motion.Pose(snapshot, &posed);
    EXPECT_NEAR(Hanging(snapshot, posed, figure.leftLeg).z, 0.0f, 1e-5f) << "a bar hangs still";
    EXPECT_GT(std::abs(Hanging(snapshot, posed, figure.rightLeg).z), 0.2f);
}

TEST(FigureMotion, APunchThrowsTheRightArmForwardForAMoment) {
    TestWorld world;
    Figure figure = MakeFigure(world, "avatar", true);
    world.Step(2);
    figure.animator->SetTrigger("Punch");
    world.Step(10);
    {
        const Posed punching(world);
        EXPECT_GT(punching.Hang(figure.rightArm).z, 0.5f) << "forward is +z";
        EXPECT_NEAR(punching.Hang(figure.leftArm).z, 0.0f, 1e-5f);
    }
    world.Step(30);
    const Posed after(world);
    EXPECT_NEAR(after.Hang(figure.rightArm).z, 0.0f, 1e-5f);
}

TEST(FigureMotion, ExercisesMoveTheDrawingAndNeverTheObjects) {
    for (const char* rig : {"runner", "jumper", "weights", "pushup", "ragdoll", "bill"}) {
        TestWorld world;
        Figure figure = MakeFigure(world, rig, true);
        world.Step(20);
        const glm::mat4 before = figure.rightArm->transform().localToWorld();
        const Posed posed(world);
        float moved = 0.0f;
        for (size_t i = 0; i < posed.matrices.size(); ++i) {
            // Column 3 holds a mesh's position, and world is the unposed matrix, so the distance
            // is what the pose alone added. The largest over the parts counts, since a rig need
            // not move each one.
            const glm::vec3 rest(posed.snapshot.meshes[i].world[3]);
            moved = std::max(moved, glm::length(glm::vec3(posed.matrices[i][3]) - rest));
        }
        EXPECT_GT(moved, 0.05f) << rig;
        EXPECT_EQ(figure.rightArm->transform().localToWorld(), before) << rig;
        EXPECT_EQ(figure.root->transform().localToWorld(), glm::mat4(1.0f)) << rig;
    }
}

}  // namespace
