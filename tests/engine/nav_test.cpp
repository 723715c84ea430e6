/*
 * Walks navigation agents over meshes made from boxes and checks where they go, how fast, and when
 * they stop. NavScene builds the mesh first and then adds agents; a test sets a destination, steps
 * the world, and reads the agent's transform, velocity and path state. Later tests let a scene
 * load build the mesh from colliders and check which colliders are collected for it. Distances are
 * measured on the ground plane, with tolerances because the mesh keeps clear of edges and walls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/GroundDistance.h"
#include "engine/nav/CollectNavBoxes.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

using engine::DistanceXZ;
using engine::NavBox;
using engine::NavigationService;
using engine::NavMeshAgent;
using testing_support::TestWorld;

bool Finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Height is ignored and the bounds are strict, so a point exactly on the box's edge counts as
// outside.
bool InsideXZ(const NavBox& box, const glm::vec3& p) {
    return p.x > box.min.x && p.x < box.max.x && p.z > box.min.z && p.z < box.max.z;
}

// A 20 × 20 floor with its top at y = 0 and a wall across the middle, 6 m long.
const NavBox kFloor{{-10.0f, -0.5f, -10.0f}, {10.0f, 0.0f, 10.0f}, true};
const NavBox kWall{{-1.0f, 0.0f, -3.0f}, {1.0f, 2.0f, 3.0f}, false};
// A floor of its own beyond a 4 m gap: on the mesh, but out of reach.
const NavBox kIsland{{14.0f, -0.5f, -3.0f}, {20.0f, 0.0f, 3.0f}, true};

// A world with the given boxes as its navigation mesh, and agents standing on it.
class NavScene {
public:
    explicit NavScene(const std::vector<NavBox>& boxes) { navigation().Rebuild(boxes); }

    NavigationService& navigation() { return world.GetService<NavigationService>(); }

    NavMeshAgent* AddAgent(const glm::vec3& at, float stoppingDistance = 0.0f) {
        // The object stays hidden until it has its position and stopping distance, because an
        // agent joins the crowd when its object becomes active and should join from the right
        // place.
        engine::SceneObject* object = world.CreateHidden("walker");
        object->transform().SetPosition(at);
        auto* agent = object->AddComponent<NavMeshAgent>();
        agent->stoppingDistance = stoppingDistance;
        object->SetActive(true);
        return agent;
    }

    // Frames until the agent has no path (or the time runs out); `check` sees every frame.
    template <class Check>
    void WalkUntilStill(NavMeshAgent* agent, double seconds, Check check) {
        // The limit is a point in world time, not a count of frames. Running out of time is not
        // reported, so callers check hasPath or the final position themselves; an agent without a
        // path is not stepped at all.
        const double end = world.time().time + seconds;
        while (agent->hasPath() && world.time().time < end) {
            world.Step();
            check(agent->transform().position());
        }
    }
    void WalkUntilStill(NavMeshAgent* agent, double seconds = 30.0) {
        WalkUntilStill(agent, seconds, [](const glm::vec3&) {});
    }

    TestWorld world;
};

TEST(NavMeshAgent, WalksAroundAnObstacleAndStopsWithinItsStoppingDistance) {
    for (const float stoppingDistance : {0.0f, 2.0f}) {
        SCOPED_TRACE("stoppingDistance " + std::to_string(stoppingDistance));
        NavScene scene({kFloor, kWall});
        NavMeshAgent* agent = scene.AddAgent({-5.0f, 0.0f, 0.0f}, stoppingDistance);
        const glm::vec3 goal(5.0f, 0.0f, 0.0f);
        ASSERT_TRUE(agent->SetDestination(goal));

        bool crossed = false;
        float widest = 0.0f;
        scene.WalkUntilStill(agent, 30.0, [&](const glm::vec3& p) {
            // Gathered on each frame, because the final position alone would not reveal a walk
            // straight through the wall.
            crossed = crossed || InsideXZ(kWall, p);
            // The absolute value lets the agent choose either end of the wall, whose ends are at z
            // = -3 and z = 3.
            widest = std::max(widest, std::abs(p.z));
        });

        EXPECT_FALSE(crossed);
        EXPECT_GT(widest, kWall.max.z) << "went around the wall's end";
        EXPECT_FALSE(agent->hasPath());
        const float left = DistanceXZ(agent->transform().position(), goal);
        EXPECT_LE(left, stoppingDistance + 0.1f);
        // With a stopping distance of 2 the agent must end between 1.5 and 2.1 m from the goal.
        // With 0 this lower bound is negative and only the upper one, 0.1 m, has any effect.
        EXPECT_GE(left, stoppingDistance - 0.5f) << "halted at the stopping distance";
        EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
        EXPECT_EQ(agent->remainingDistance(), 0.0f);

        // One more second without a path shows that the agent neither drifts away nor creeps on
        // after stopping.
        scene.world.RunFor(1.0);
        EXPECT_LT(DistanceXZ(agent->transform().position(), goal), left + 0.05f) << "stays put";
    }
}

TEST(NavMeshAgent, OffTheMeshGoesToTheNearestReachablePoint) {
    struct Case {
        std::string name;
        glm::vec3 destination;
        glm::vec3 expected;  // where it ends, within the tolerance
        float tolerance;
    };
    // The expected points lie 0.7 m inside the floor's edge and 0.6 m off the wall's face, because
    // the mesh ends short of both. The destination inside the wall is 0.5 m from the face at x =
    // -1 and 1.5 m from the other, so the agent must end on the left. The island has mesh of its
    // own, yet its case must end at the floor's edge facing it.
    const std::vector<Case> cases = {
        {"beyond the floor's edge", {-30.0f, 0.0f, 5.0f}, {-9.3f, 0.0f, 5.0f}, 0.3f},
        {"inside the wall", {-0.5f, 1.0f, 0.0f}, {-1.6f, 0.0f, 0.0f}, 0.3f},
        {"on an island out of reach", {17.0f, 0.0f, 0.0f}, {9.3f, 0.0f, 0.0f}, 0.3f},
        {"far outside", {-1e9f, 0.0f, -1e9f}, {-9.3f, 0.0f, -9.3f}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavScene scene({kFloor, kWall, kIsland});
        NavMeshAgent* agent = scene.AddAgent({-5.0f, 0.0f, 0.0f});
        // SetDestination accepts points off the mesh as long as they are finite; moving the goal
        // to a reachable place is the navigation's part.
        ASSERT_TRUE(agent->SetDestination(c.destination));
        scene.WalkUntilStill(agent);

        const glm::vec3 end = agent->transform().position();
        EXPECT_TRUE(Finite(end));
        EXPECT_FALSE(agent->hasPath());
        EXPECT_LT(DistanceXZ(end, c.expected), c.tolerance)
            << "ended at " << end.x << ", " << end.z;
        EXPECT_FALSE(InsideXZ(kWall, end));
    }
}

TEST(NavMeshAgent, PointsThatAreNotFiniteAreRefusedAndNothingTurnsNaN) {
    NavScene scene({kFloor});
    NavMeshAgent* agent = scene.AddAgent({0.0f, 0.0f, 0.0f});
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(agent->SetDestination({nan, 0.0f, 0.0f}));
    EXPECT_FALSE(agent->SetDestination({0.0f, kInf, 0.0f}));
    EXPECT_FALSE(agent->hasPath());
    // Warp returns nothing to check, so the finite positions asserted in the loop below are what
    // shows that the NaN did not get through.
    agent->Warp({nan, 0.0f, 0.0f});
    agent->speed = nan;
    agent->acceleration = -kInf;
    agent->stoppingDistance = nan;
    // Half a second of frames runs with the bad tuning values, so that any NaN they cause has time
    // to reach the position or velocity.
    scene.world.RunFor(0.5);
    // Speed and acceleration become usable again, while stoppingDistance stays NaN through the
    // walk below.
    agent->speed = 3.5f;
    agent->acceleration = 8.0f;
    // These coordinates are finite, so the destination is accepted, but they are close to the
    // float limit of about 3.4e38. Squaring one, or subtracting one from the other, overflows to
    // infinity, which can turn into NaN further on.
    ASSERT_TRUE(agent->SetDestination({3e38f, 0.0f, -3e38f}));
    for (int frame = 0; frame < 300; ++frame) {
        scene.world.Step();
        // ASSERT ends the test at the first bad frame, so the message names the frame in which the
        // value broke.
        ASSERT_TRUE(Finite(agent->transform().position())) << "frame " << frame;
        ASSERT_TRUE(Finite(agent->velocity())) << "frame " << frame;
        ASSERT_TRUE(std::isfinite(agent->remainingDistance())) << "frame " << frame;
    }
}

TEST(NavigationService, WithoutFloorsAgentsStandStillAndNothingBreaks) {
    // The wall is not walkable, so the service has a box but nothing to stand on and makes no
    // mesh.
    NavScene scene({kWall});
    NavMeshAgent* agent = scene.AddAgent({1.0f, 0.0f, 2.0f});
    EXPECT_FALSE(scene.navigation().hasMesh());
    EXPECT_FALSE(agent->SetDestination({5.0f, 0.0f, 5.0f}));
    glm::vec3 onMesh;
    EXPECT_FALSE(scene.navigation().SamplePosition({0.0f, 0.0f, 0.0f}, &onMesh));
    scene.world.RunFor(0.5);
    // The agent is active, yet without a mesh it is not counted in the crowd, and its position
    // must stay exactly where it was set.
    EXPECT_EQ(scene.navigation().agentCount(), 0);
    EXPECT_EQ(agent->transform().position(), glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
}

TEST(NavigationService, AgentsLeaveTheCrowdWhenDisabledOrDestroyed) {
    NavScene scene({kFloor});
    NavMeshAgent* staying = scene.AddAgent({-5.0f, 0.0f, -5.0f});
    NavMeshAgent* doomed = scene.AddAgent({-5.0f, 0.0f, 5.0f});
    NavMeshAgent* resting = scene.AddAgent({5.0f, 0.0f, 5.0f});
    ASSERT_TRUE(staying->SetDestination({5.0f, 0.0f, -5.0f}));
    ASSERT_TRUE(doomed->SetDestination({5.0f, 0.0f, -5.0f}));
    scene.world.Step();
    EXPECT_EQ(scene.navigation().agentCount(), 3);

    scene.world.Destroy(&doomed->gameObject());
    // The count is read after a frame, since that is when the destruction is expected to have
    // taken effect.
    scene.world.Step();
    EXPECT_EQ(scene.navigation().agentCount(), 2);

    resting->SetEnabled(false);
    scene.world.Step();
    EXPECT_EQ(scene.navigation().agentCount(), 1);
    // Enabling counts at once, with no frame in between.
    resting->SetEnabled(true);
    EXPECT_EQ(scene.navigation().agentCount(), 2);

    // The remaining agent still has to arrive, so removing the others must not disturb its path.
    scene.WalkUntilStill(staying);
    EXPECT_LT(DistanceXZ(staying->transform().position(), {5.0f, 0.0f, -5.0f}), 0.1f);
}

TEST(NavMeshAgent, ADestinationSetBeforeJoiningIsWalkedOnceItJoins) {
    NavScene scene({kFloor});
    engine::SceneObject* object = scene.world.CreateHidden("early");
    object->transform().SetPosition({-5.0f, 0.0f, 0.0f});
    auto* agent = object->AddComponent<NavMeshAgent>();
    // The object is still hidden, so the agent is not in the crowd. It has to accept the
    // destination all the same and keep it until it joins.
    ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 3.0f}));
    EXPECT_EQ(scene.navigation().agentCount(), 0);

    object->SetActive(true);
    scene.WalkUntilStill(agent);
    EXPECT_LT(DistanceXZ(agent->transform().position(), {5.0f, 0.0f, 3.0f}), 0.1f);
}

TEST(NavMeshAgent, SpeedChangedMidWalkSetsThePace) {
    NavScene scene({kFloor});
    NavMeshAgent* agent = scene.AddAgent({-9.0f, 0.0f, 0.0f});
    agent->speed = 1.0f;
    ASSERT_TRUE(agent->SetDestination({9.0f, 0.0f, 0.0f}));
    float fastest = 0.0f;
    // 120 frames are two seconds, enough to reach full speed. The fastest frame must lie just
    // around 1 m/s, with 1% allowed above it.
    for (int frame = 0; frame < 120; ++frame) {
        scene.world.Step();
        fastest = std::max(fastest, glm::length(agent->velocity()));
    }
    EXPECT_LE(fastest, 1.01f);
    EXPECT_GT(fastest, 0.9f);

    agent->speed = 4.0f;
    // No new destination is set. To pass 3.5 the agent has to gain about 2.5 m/s in these 1.5
    // seconds, so the changed speed must reach an agent that is already walking.
    scene.world.RunFor(1.5);
    EXPECT_GT(glm::length(agent->velocity()), 3.5f);
}

// Standing agents and agents alone on a straight stretch are steered only every other
// frame, agents far from the focus every fourth: their walk must keep its pace and its end
// all the same, from every turn a crowd index can give.
TEST(NavigationService, AgentsSteeredEveryOtherFrameKeepTheirPace) {
    struct Walk {
        float afterOneSecond = 0.0f;  // the distance walked
        int frames = 0;
        glm::vec3 end{0.0f};
    };
    const glm::vec3 start(-9.0f, 0.0f, -6.0f);
    const glm::vec3 goal(9.0f, 0.0f, 6.0f);
    // Runs one walk in a fresh scene and measures it. The standing agents are added first, which
    // shifts the walker's place in the crowd. They stand at z = 8, 6 and 4, at least 10 m from its
    // start at z = -6, and so stay clear of its way.
    const auto walk = [&](const glm::vec3* focus, int standersFirst) {
        NavScene scene({kFloor});
        if (focus != nullptr) {
            engine::SceneObject* object = scene.world.CreateHidden("focus");
            object->transform().SetPosition(*focus);
            scene.navigation().SetFocus(object);
        }
        for (int i = 0; i < standersFirst; ++i) {
            scene.AddAgent({-9.0f, 0.0f, 8.0f - 2.0f * static_cast<float>(i)});
        }
        NavMeshAgent* agent = scene.AddAgent(start);
        EXPECT_TRUE(agent->SetDestination(goal));
        Walk result;
        // The cap of 600 frames is ten seconds for a walk of about 21.6 m; an agent that never
        // arrives ends here and fails the checks on its end.
        while (agent->hasPath() && result.frames < 600) {
            scene.world.Step();
            ++result.frames;
            // Frame 60 completes the first second.
            if (result.frames == 60) {
                result.afterOneSecond = DistanceXZ(agent->transform().position(), start);
            }
        }
        result.end = agent->transform().position();
        return result;
    };
    // From standing, at full speed once it has accelerated for speed / acceleration seconds.
    const NavMeshAgent defaults;
    // Speeding up takes v / a seconds and covers v² / 2a, and the rest of the second is walked at
    // v, which adds up to v - v² / 2a. For a speed of 3.5 and an acceleration of 8 that is 3.5 -
    // 0.77 = 2.73 m. It holds while v is not above a, so that the run-up fits into the second.
    const float oneSecond =
        defaults.speed - defaults.speed * defaults.speed / (2.0f * defaults.acceleration);
    const glm::vec3 beside(0.0f, 0.0f, 0.0f);
    // One focus is the midpoint of the walk. The other is still more than 54 m from the agent when
    // it reaches the goal, so the walk stays far from it throughout.
    const glm::vec3 farAway(0.0f, 0.0f, 60.0f);
    // Zero to three agents ahead give the walker four successive places in the crowd, one for each
    // turn of a cycle of four frames.
    for (const int standersFirst : {0, 1, 2, 3}) {
        SCOPED_TRACE("agents standing before it: " + std::to_string(standersFirst));
        const Walk unfocused = walk(nullptr, standersFirst);
        EXPECT_NEAR(unfocused.afterOneSecond, oneSecond, 0.1f);
        for (const glm::vec3* focus : {&beside, &farAway}) {
            const Walk each = walk(focus, standersFirst);
            EXPECT_NEAR(each.afterOneSecond, oneSecond, 0.1f);
            // The walk without a focus is the yardstick: steering less often may shift the arrival
            // by two frames at most.
            EXPECT_NEAR(each.frames, unfocused.frames, 2);
            EXPECT_LT(DistanceXZ(each.end, goal), 0.1f);
        }
        EXPECT_LT(DistanceXZ(unfocused.end, goal), 0.1f);
    }
}

TEST(NavMeshAgent, WarpAndMovingTheTransformBothPlaceTheAgent) {
    NavScene scene({kFloor});
    NavMeshAgent* agent = scene.AddAgent({-5.0f, 0.0f, 0.0f});
    const glm::vec3 goal(5.0f, 0.0f, 0.0f);
    ASSERT_TRUE(agent->SetDestination(goal));
    scene.world.Step(10);

    agent->Warp({4.0f, 0.0f, 4.0f});
    // Checked before any frame runs, so Warp has to move the transform itself. After the next step
    // the tolerance grows to 0.2 m, because the agent is already walking on towards its goal.
    EXPECT_LT(DistanceXZ(agent->transform().position(), {4.0f, 0.0f, 4.0f}), 0.01f);
    scene.world.Step();
    EXPECT_LT(DistanceXZ(agent->transform().position(), {4.0f, 0.0f, 4.0f}), 0.2f);

    agent->transform().SetPosition({4.0f, 0.0f, -4.0f});
    // Writing to the transform bypasses the agent, which has to notice the new position in the
    // next frame. If it kept its own, the step would pull the object back to where it had been.
    scene.world.Step();
    EXPECT_LT(DistanceXZ(agent->transform().position(), {4.0f, 0.0f, -4.0f}), 0.2f);
    EXPECT_TRUE(agent->hasPath()) << "the destination holds";
    scene.WalkUntilStill(agent);
    EXPECT_LT(DistanceXZ(agent->transform().position(), goal), 0.1f);
}

// Builds one scene in code: a floor, a wall, and an agent that picks its goal at creation.
class WallScene : public engine::SceneSource {
public:
    int SceneCount() const override { return 1; }
    // Stands in for a scene file: the world calls this during LoadScene, and the test takes the
    // walker from `agent` afterwards.
    bool Build(engine::World& world, int, std::string*) override {
        engine::SceneObject* agentObject = world.CreateObject("walker");
        agentObject->transform().SetPosition({-5.0f, 0.0f, 0.0f});
        agentObject->AddComponent<engine::CapsuleCollider>();
        agent = agentObject->AddComponent<NavMeshAgent>();
        // The floor and the wall do not exist yet at this point, so the destination has to be kept
        // until the load has built a mesh.
        agent->SetDestination({5.0f, 0.0f, 0.0f});

        engine::SceneObject* floor = world.CreateObject("floor");
        // A centre at y = -0.5 and a height of 1 put the top of the floor at y = 0, where the
        // agent stands.
        floor->transform().SetPosition({0.0f, -0.5f, 0.0f});
        auto* floorBox = floor->AddComponent<engine::BoxCollider>();
        floorBox->size = {20.0f, 1.0f, 20.0f};
        floorBox->walkable = true;

        engine::SceneObject* wall = world.CreateObject("wall");
        wall->transform().SetPosition({0.0f, 1.0f, 0.0f});
        // Centred at (0, 1, 0), this size spans (-1, 0, -3) to (1, 2, 3), the same box as kWall,
        // which the test uses to detect a crossing.
        wall->AddComponent<engine::BoxCollider>()->size = {2.0f, 2.0f, 6.0f};
        return true;
    }
    NavMeshAgent* agent = nullptr;
};

TEST(NavigationService, ASceneLoadBuildsTheMeshFromItsColliders) {
    TestWorld world;
    WallScene source;
    world.SetSceneSource(&source);
    ASSERT_TRUE(world.LoadScene(0));
    NavMeshAgent* agent = source.agent;
    bool crossed = false;
    // Allows up to 1200 frames, or 20 seconds. If the load left the agent without a path the loop
    // would end at once, and the distance check at the end would fail.
    for (int frame = 0; frame < 60 * 20 && agent->hasPath(); ++frame) {
        world.Step();
        crossed = crossed || InsideXZ(kWall, agent->transform().position());
    }
    EXPECT_FALSE(crossed);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(DistanceXZ(agent->transform().position(), {5.0f, 0.0f, 0.0f}), 0.1f);
}

TEST(CollectNavBoxes, FloorsAndStandingSolidsCountButTriggersAndMoversDoNot) {
    TestWorld world;
    // Makes a named object at a position and adds no collider; the callers attach their own.
    const auto addBox = [&](const std::string& name, glm::vec3 at) {
        engine::SceneObject* object = world.CreateObject(name);
        object->transform().SetPosition(at);
        return object;
    };
    auto* floor = addBox("floor", {0.0f, -0.5f, 0.0f})->AddComponent<engine::BoxCollider>();
    floor->size = {10.0f, 1.0f, 10.0f};
    floor->walkable = true;
    addBox("bench", {2.0f, 0.25f, 0.0f})->AddComponent<engine::BoxCollider>()->size = {2.0f, 0.5f,
                                                                                       1.0f};
    addBox("door", {0.0f, 1.0f, 4.0f})->AddComponent<engine::BoxCollider>()->isTrigger = true;
    engine::SceneObject* ball = addBox("ball", {-2.0f, 0.5f, 0.0f});
    ball->AddComponent<engine::BoxCollider>();
    // The rigidbody is what makes the ball a mover; without it the box would be collected like the
    // bench.
    ball->AddComponent<engine::Rigidbody>();
    engine::SceneObject* person = addBox("person", {-3.0f, 0.0f, 0.0f});
    person->AddComponent<engine::CapsuleCollider>();
    // The person has a solid collider too, but it belongs to an agent, and an agent must not cut a
    // hole in the mesh it walks on.
    person->AddComponent<NavMeshAgent>();
    addBox("hidden", {3.0f, 0.5f, 3.0f})
        ->AddComponent<engine::BoxCollider>()
        ->gameObject()
        .SetActive(false);

    const std::vector<NavBox> boxes = engine::CollectNavBoxes(world);
    // Six objects leave two boxes, the floor and then the bench, in the order they were created.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].walkable);
    // Half the size on either side of the centre: in height, -0.5 ± 0.5 gives -1 to 0.
    EXPECT_EQ(boxes[0].min, glm::vec3(-5.0f, -1.0f, -5.0f));
    EXPECT_EQ(boxes[0].max, glm::vec3(5.0f, 0.0f, 5.0f));
    EXPECT_FALSE(boxes[1].walkable);
    // The bench is centred at (2, 0.25, 0) with size (2, 0.5, 1), so it spans x from 1 to 3 and
    // stands on the floor at y = 0.
    EXPECT_EQ(boxes[1].min, glm::vec3(1.0f, 0.0f, -0.5f));
    EXPECT_EQ(boxes[1].max, glm::vec3(3.0f, 0.5f, 0.5f));
}

}  // namespace
