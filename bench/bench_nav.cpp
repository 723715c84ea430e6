#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Random.h"
#include "engine/nav/NavBox.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "engine/scene/World.h"

namespace {

constexpr float kHalfFloor = 50.0f;
constexpr int kObstacles = 20;
constexpr float kFrame = 1.0f / 60.0f;

// A 100 × 100 floor with benches, racks and pillars of 1 to 4 m scattered over it.
std::vector<engine::NavBox> GymFloor(engine::Random& random) {
    std::vector<engine::NavBox> boxes;
    boxes.push_back({{-kHalfFloor, -0.5f, -kHalfFloor}, {kHalfFloor, 0.0f, kHalfFloor}, true});
    for (int i = 0; i < kObstacles; ++i) {
        // Braces draw left to right; a constructor's parentheses would not promise it.
        const glm::vec3 at{random.Range(-40.0f, 40.0f), 0.0f, random.Range(-40.0f, 40.0f)};
        const glm::vec3 half{random.Range(0.5f, 2.0f), 1.0f, random.Range(0.5f, 2.0f)};
        boxes.push_back({at - glm::vec3(half.x, 0.0f, half.z), at + half, false});
    }
    return boxes;
}

glm::vec3 AnywhereOnTheFloor(engine::Random& random) {
    const float reach = kHalfFloor - 1.0f;
    return {random.Range(-reach, reach), 0.0f, random.Range(-reach, reach)};
}

// The mesh a gym-sized scene builds at load.
void BM_NavMeshBuild100(benchmark::State& state) {
    engine::World world;
    const std::vector<engine::NavBox> boxes = GymFloor(world.random());
    auto& navigation = world.GetService<engine::NavigationService>();
    for (auto _ : state) {
        navigation.Rebuild(boxes);
        benchmark::DoNotOptimize(navigation.hasMesh());
    }
}
BENCHMARK(BM_NavMeshBuild100)->Unit(benchmark::kMillisecond);

// One 1/60 s crowd update of 150 people walking to random spots; whoever arrives is given
// a new spot, so paths are planned throughout.
void BM_CrowdUpdate150(benchmark::State& state) {
    engine::World world;
    engine::Random& random = world.random();
    auto& navigation = world.GetService<engine::NavigationService>();
    navigation.Rebuild(GymFloor(random));
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < 150; ++i) {
        engine::SceneObject* object = world.CreateObject("person");
        object->transform().SetPosition(AnywhereOnTheFloor(random));
        agents.push_back(object->AddComponent<engine::NavMeshAgent>());
    }
    const auto retarget = [&] {
        for (engine::NavMeshAgent* agent : agents) {
            if (!agent->hasPath()) {
                agent->SetDestination(AnywhereOnTheFloor(random));
            }
        }
    };
    // Past the first burst of planning, into the steady walk.
    for (int frame = 0; frame < 120; ++frame) {
        retarget();
        navigation.FrameStep(kFrame);
    }
    for (auto _ : state) {
        retarget();
        navigation.FrameStep(kFrame);
    }
    state.counters["agents"] = navigation.agentCount();
}
BENCHMARK(BM_CrowdUpdate150)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
