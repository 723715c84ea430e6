/*
 * Measures how long a physics step takes when many colliders overlap and some of them move. The
 * benchmark fills a world at random, keeps the moving objects aside with their velocities, then
 * alternates a walk, which writes new positions, with a step, which works on them. Rounds of the
 * same kind run untimed before the measured loop. The walk is inside that loop, so its small cost
 * is part of the figure.
 */
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace {

// Used by both the walk and the physics step, so that the movers and the physics advance by the
// same time.
constexpr float kStep = 0.02f;
constexpr float kHall = 100.0f;

// What a pad or a station does with its events: notices them.
class Tally : public engine::Component {
public:
    long events = 0;
    void OnTriggerEnter(engine::Collider&) override { ++events; }
    void OnTriggerStay(engine::Collider&) override { ++events; }
    void OnTriggerExit(engine::Collider&) override { ++events; }
};

// The transform is borrowed from an object of the world, so a mover is of no use once that object
// is gone.
struct Mover {
    engine::Transform* transform;
    glm::vec3 velocity;
};

// 500 colliders over a 100 × 100 hall (boxes, balls and capsules one to three units
// across, a third of them triggers); 100 of them walk about, bouncing off the hall's
// edges, as people do between stations. Times one physics step.
void BM_TriggerStep500(benchmark::State& state) {
    engine::World world;
    engine::Random& random = world.random();
    std::vector<Mover> movers;
    for (int i = 0; i < 500; ++i) {
        engine::SceneObject* object = world.CreateObject("collider");
        object->transform().SetLocalPosition(
            {random.Range(0.0f, kHall), 0.5f, random.Range(0.0f, kHall)});
        engine::Collider* collider = nullptr;
        // The kinds go round by index: 167 boxes, 167 balls and 166 capsules. The first 100, which
        // move, are 34, 33 and 33.
        switch (i % 3) {
            case 0: {
                auto* box = object->AddComponent<engine::BoxCollider>();
                box->size = {random.Range(1.0f, 3.0f), 1.0f, random.Range(1.0f, 3.0f)};
                collider = box;
                break;
            }
            case 1: {
                auto* ball = object->AddComponent<engine::SphereCollider>();
                ball->radius = random.Range(0.5f, 1.5f);
                collider = ball;
                break;
            }
            default:
                collider = object->AddComponent<engine::CapsuleCollider>();
                break;
        }
        collider->isTrigger = random.Range(0, 3) == 0;
        object->AddComponent<Tally>();
        if (i < 100) {
            const float speed = random.Range(1.0f, 4.0f);
            const float heading = random.Range(0.0f, 6.2831853f);
            movers.push_back({&object->transform(),
                              {speed * std::cos(heading), 0.0f, speed * std::sin(heading)}});
        }
    }
    auto& physics = world.GetService<engine::PhysicsWorld>();
    const auto walk = [&movers] {
        for (Mover& mover : movers) {
            glm::vec3 p = mover.transform->localPosition() + mover.velocity * kStep;
            // Stored before the edge test, so a mover may stand up to 4 × 0.02 = 0.08 units
            // outside the hall until its turned velocity carries it back.
            mover.transform->SetLocalPosition(p);
            if (p.x < 0.0f || p.x > kHall) {
                mover.velocity.x = -mover.velocity.x;
            }
            if (p.z < 0.0f || p.z > kHall) {
                mover.velocity.z = -mover.velocity.z;
            }
        }
    };
    // Four simulated seconds, so that the cost of the first steps falls outside the timing.
    for (int warm = 0; warm < 200; ++warm) {
        walk();
        physics.PhysicsStep(kStep);
    }

    for (auto _ : state) {
        walk();
        physics.PhysicsStep(kStep);
    }
    state.counters["overlaps"] = static_cast<double>(physics.overlapCount());
}
BENCHMARK(BM_TriggerStep500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
