#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "game/people/PeopleManager.h"
#include "game/stations/GroceryMachine.h"
#include "game/stations/GymEquipment.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"
#include "sim/Autopilot.h"
#include "sim/FullGym.h"
#include "sim/GameSession.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kThroughputSeconds = 10 * 60.0;
constexpr int kBills = 300;
constexpr int kFramesMeasured = 600;

SessionOptions FreshSession() {
    SessionOptions options;
    options.fresh = true;
    options.seed = 1;
    return options;
}

int Stations(const engine::World& world) {
    int stations = 0;
    for (const GymEquipment* equipment : world.FindObjectsOfType<GymEquipment>()) {
        stations += equipment->isPurchased ? 1 : 0;
    }
    for (const GroceryMachine* machine : world.FindObjectsOfType<GroceryMachine>()) {
        stations += machine->isPurchased ? 1 : 0;
    }
    stations += static_cast<int>(world.FindObjectsOfType<ReceptionDesk>().size());
    stations += static_cast<int>(world.FindObjectsOfType<Locker>().size());
    return stations;
}

int People() {
    const PeopleManager* manager = PeopleManager::Instance();
    return manager != nullptr ? static_cast<int>(manager->peoples.size()) : 0;
}

// A gym with every room bought, `people` people and 300 bills; the measure is one frame.
void MeasureFullGym(benchmark::State& state, int people) {
    engine::SetLogEcho(false, true);
    GameSession session(FreshSession());
    std::string error;
    FullGymOptions options;
    options.people = people;
    options.bills = kBills;
    if (!session.Open(&error) || !BuildFullGym(session, options, &error)) {
        state.SkipWithError(("the full gym does not open: " + error).c_str());
        return;
    }
    engine::World& world = session.world();
    const int peopleAtStart = People();
    for (auto _ : state) {
        world.Frame(kFrame);
    }
    state.counters["people"] = peopleAtStart;
    state.counters["people_at_end"] = People();
    state.counters["stations"] = Stations(world);
    state.counters["objects"] = static_cast<double>(world.objectCount());
    const auto& physics = world.GetService<engine::PhysicsWorld>();
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    state.counters["overlaps"] = static_cast<double>(physics.overlapCount());
}

void BM_FrameFullGym(benchmark::State& state) {
    MeasureFullGym(state, 80);
}

void BM_FrameCrowd200(benchmark::State& state) {
    MeasureFullGym(state, 200);
}

// The default scene from a fresh save, played by the autopilot for ten minutes.
void BM_SimThroughput(benchmark::State& state) {
    engine::SetLogEcho(false, true);
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<GameSession>(FreshSession());
        std::string error;
        if (!session->Open(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto autopilot = std::make_unique<Autopilot>(session->world(), true);
        state.ResumeTiming();
        engine::World& world = session->world();
        while (world.time().time < kThroughputSeconds) {
            autopilot->BeforeFrame();
            world.Frame(kFrame);
        }
        state.PauseTiming();
        autopilot.reset();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["sim_x"] = benchmark::Counter(
        kThroughputSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SimThroughput)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_FrameFullGym)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesMeasured)
    ->Repetitions(5);
BENCHMARK(BM_FrameCrowd200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesMeasured)
    ->Repetitions(5);

BENCHMARK_MAIN();
