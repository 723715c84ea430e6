/*
 * Measures the whole game instead of one part: the time of a frame in a crowded gym, the time to
 * tear a session down, and how much play is simulated in a second. Every session starts from a
 * fresh save with the same seed, so that runs can be compared. Two shared functions do the work of
 * the frame and throughput benchmarks, which pass just sizes and flags. A recorder, where there is
 * one, starts once the session is prepared and goes before the session does.
 */
#include <filesystem>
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
#include "sim/GameRecorder.h"
#include "sim/GameSession.h"

namespace {

// The game advances by this much a frame however long the frame takes to compute.
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kThroughputSeconds = 10 * 60.0;
constexpr int kBills = 300;
// Ten simulated seconds.
constexpr int kFramesMeasured = 600;

SessionOptions FreshSession() {
    SessionOptions options;
    options.fresh = true;
    options.seed = 1;
    return options;
}

// With `record`, the game is recorded as `play --record` would (to a temporary file), so
// the recorded benchmarks against their plain twins give what recording costs.
std::unique_ptr<GameRecorder> MaybeRecord(benchmark::State& state, GameSession& session,
                                          bool record) {
    // Null means either that no recording was asked for or that it could not start; in the second
    // case the state already carries the error.
    if (!record) {
        return nullptr;
    }
    RecordingHeader header;
    header.build = "bench";
    header.seed = session.options().seed;
    header.ads = "watch";
    header.windowSize = {540, 960};
    const std::string path =
        (std::filesystem::temp_directory_path() / "pumpwick-bench.rec").string();
    std::string error;
    std::unique_ptr<GameRecorder> recorder =
        GameRecorder::Start(session.world(), header, path, &error);
    if (!recorder) {
        state.SkipWithError(error.c_str());
    }
    return recorder;
}

// The recorder is finished before its bytes are counted, so nothing can be recorded with it
// afterwards. The seconds are game time: 600 frames of 1/60 s are 10 s, so the bytes are
// multiplied by six.
double BytesPerMinute(GameRecorder& recorder, double seconds) {
    recorder.Finish();
    return static_cast<double>(recorder.bytesWritten()) / (seconds / 60.0);
}

int Stations(const engine::World& world) {
    int stations = 0;
    // Equipment and grocery machines count once purchased; desks and lockers below count as they
    // are found.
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

// Zero also when there is no manager.
int People() {
    const PeopleManager* manager = PeopleManager::Instance();
    return manager != nullptr ? static_cast<int>(manager->peoples.size()) : 0;
}

// A gym with every room bought, `people` people, 300 bills and a pile of `pile` more; the
// measure is one frame.
void MeasureFullGym(benchmark::State& state, int people, int pile = 0, bool record = false) {
    engine::SetLogEcho(false, true);
    GameSession session(FreshSession());
    std::string error;
    FullGymOptions options;
    options.people = people;
    options.bills = kBills;
    options.pile = pile;
    // The gym is built only in a session that opened. Both calls are given the same error string,
    // so one message serves for either.
    if (!session.Open(&error) || !BuildFullGym(session, options, &error)) {
        state.SkipWithError(("the full gym does not open: " + error).c_str());
        return;
    }
    // Started after the gym is built and before the loop, so that neither the building nor the
    // start is timed.
    std::unique_ptr<GameRecorder> recorder = MaybeRecord(state, session, record);
    engine::World& world = session.world();
    // Taken before the loop because the number can change while the frames run; the count at the
    // end is reported beside it.
    const int peopleAtStart = People();
    for (auto _ : state) {
        world.Frame(kFrame);
    }
    if (recorder) {
        state.counters["bytes_per_minute"] =
            BytesPerMinute(*recorder, static_cast<double>(state.iterations()) * kFrame);
    }
    state.counters["people"] = peopleAtStart;
    state.counters["people_at_end"] = People();
    state.counters["stations"] = Stations(world);
    state.counters["objects"] = static_cast<double>(world.objectCount());
    const auto& physics = world.GetService<engine::PhysicsWorld>();
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    state.counters["overlaps"] = static_cast<double>(physics.overlapCount());
}

// The same 80 people as in the recorded twin and the bill piles, so the differences come from the
// recording or the pile.
void BM_FrameFullGym(benchmark::State& state) {
    MeasureFullGym(state, 80);
}

void BM_FrameCrowd200(benchmark::State& state) {
    MeasureFullGym(state, 200);
}

void BM_FrameFullGymRecorded(benchmark::State& state) {
    MeasureFullGym(state, 80, 0, true);
}

// An idle player's pile beside the full gym, at three sizes to show the cost grows with it
// linearly.
void BM_BillPile1000(benchmark::State& state) {
    MeasureFullGym(state, 80, 1000);
}

void BM_BillPile3000(benchmark::State& state) {
    MeasureFullGym(state, 80, 3000);
}

void BM_BillPile10000(benchmark::State& state) {
    MeasureFullGym(state, 80, 10000);
}

// Closing the game (or loading another scene) beside an idle player's pile of 10,000 bills:
// every person torn down leaves its manager's list.
void BM_CloseBillPile10000(benchmark::State& state) {
    engine::SetLogEcho(false, true);
    // Just the pile is set; the people and the bills keep the defaults of the options, unlike in
    // MeasureFullGym.
    FullGymOptions options;
    options.pile = 10000;
    for (auto _ : state) {
        // Opening and filling the session is left out of the time.
        state.PauseTiming();
        auto session = std::make_unique<GameSession>(FreshSession());
        std::string error;
        if (!session->Open(&error) || !BuildFullGym(*session, options, &error)) {
            state.SkipWithError(("the full gym does not open: " + error).c_str());
            return;
        }
        state.ResumeTiming();
        // The reset destroys the session here, while the timer runs; nothing is left to tear down
        // at the end of the scope.
        session.reset();
    }
}

// Ten minutes of autopilot play, from a fresh save or from one with everything bought.
void MeasureThroughput(benchmark::State& state, bool record, bool finished = false) {
    engine::SetLogEcho(false, true);
    double bytesPerMinute = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<GameSession>(FreshSession());
        std::string error;
        // For a finished gym the save is written first and the scene loaded after it, so that the
        // scene starts from that save. The && and || stop at the first step that fails.
        if (!session->Open(&error) ||
            (finished && !(SaveFinishedGym(*session, &error) &&
                           session->world().LoadScene(kGymSceneIndex, &error)))) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Counted from the world's own clock, so game time already spent does not shorten the ten
        // minutes.
        const double end = session->world().time().time + kThroughputSeconds;
        auto autopilot = std::make_unique<Autopilot>(session->world(), true);
        std::unique_ptr<GameRecorder> recorder = MaybeRecord(state, *session, record);
        state.ResumeTiming();
        engine::World& world = session->world();
        while (world.time().time < end) {
            // The autopilot acts first, so that the frame after it already plays what it did.
            autopilot->BeforeFrame();
            world.Frame(kFrame);
        }
        // Finishing the recording and tearing down are not timed. With more than one iteration,
        // the bytes of the last would be reported.
        state.PauseTiming();
        if (recorder) {
            bytesPerMinute = BytesPerMinute(*recorder, kThroughputSeconds);
        }
        // The recorder and the autopilot were made on the session's world, so they go before it.
        recorder.reset();
        autopilot.reset();
        session.reset();
        state.ResumeTiming();
    }
    // A rate is divided by the measured time: 600 simulated seconds in 2 measured ones give 300.
    state.counters["sim_x"] = benchmark::Counter(
        kThroughputSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (record) {
        state.counters["bytes_per_minute"] = bytesPerMinute;
    }
}

void BM_SimThroughput(benchmark::State& state) {
    MeasureThroughput(state, false);
}

void BM_SimThroughputRecorded(benchmark::State& state) {
    MeasureThroughput(state, true);
}

// Run pinned to one core (taskset) for the budget's figure.
void BM_SimFinishedGym(benchmark::State& state) {
    MeasureThroughput(state, false, true);
}

}  // namespace

// One iteration is already some 36,000 frames, so the repetitions, not more iterations, show the
// spread.
BENCHMARK(BM_SimThroughput)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_SimThroughputRecorded)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();
// The number of frames is fixed because the gym changes as it plays: a count chosen by the library
// could measure a different stretch of play each time.
BENCHMARK(BM_FrameFullGym)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesMeasured)
    ->Repetitions(5);
BENCHMARK(BM_FrameFullGymRecorded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesMeasured)
    ->Repetitions(5);
BENCHMARK(BM_FrameCrowd200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFramesMeasured)
    ->Repetitions(5);
BENCHMARK(BM_SimFinishedGym)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();
// Two simulated seconds at each size, so the three times can be set against one another.
BENCHMARK(BM_BillPile1000)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(5);
BENCHMARK(BM_BillPile3000)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(5);
BENCHMARK(BM_BillPile10000)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(5);
BENCHMARK(BM_CloseBillPile10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
