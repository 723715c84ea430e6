#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/prefs/SqliteStore.h"
#include "engine/prefs/WebStorageStore.h"

namespace {

// The 99th percentile of the latencies, in their unit.
double Percentile99(std::vector<double> latencies) {
    if (latencies.empty()) {
        return 0.0;
    }
    const std::size_t rank = (latencies.size() * 99 + 99) / 100 - 1;
    std::nth_element(latencies.begin(), latencies.begin() + rank, latencies.end());
    return latencies[rank];
}

// The save of a well-advanced game, so commits touch a save of realistic size.
void FillAdvancedSave(engine::PreferenceStore& store) {
    for (int index = 0; index < 200; ++index) {
        store.SetString("Grocery " + std::to_string(index), "popo");
        store.SetInt("GymMoney " + std::to_string(index), index);
    }
    store.Flush();
}

// Busy frames, one an iteration: the wallet, the experience and an upgrade counter change,
// and the end of the frame makes them durable. Sets each frame's p99 and max latency.
// With a frame period, each frame starts on its tick, as a game's frames do; without one
// they follow one another at once, as a headless run's do.
void RunBusyFrames(benchmark::State& state, engine::PreferenceStore& store,
                   std::chrono::microseconds period = std::chrono::microseconds(0)) {
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(state.max_iterations));
    int frame = 0;
    auto tick = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (period.count() > 0) {
            state.PauseTiming();
            tick += period;
            std::this_thread::sleep_until(tick);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        ++frame;
        store.SetInt("Money", frame * 10);
        store.SetFloat("XP", static_cast<float>(frame % 1000) * 0.1f);
        store.SetInt("GymSpeed 3", frame);
        store.EndFrame();
        latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["p99_us"] = Percentile99(latencies);
    state.counters["max_us"] =
        latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end());
}

// On the file store. The checkpoints of a long session without quiet moments land in the
// timings too: 20,000 frames are five minutes of play that saves every frame.
void SaveCommit(benchmark::State& state, std::chrono::microseconds period) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "pumpwick-bench-save-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    {
        std::unique_ptr<engine::SqliteStore> store =
            engine::SqliteStore::Open(folder + "/save.sqlite");
        if (store == nullptr) {
            state.SkipWithError("cannot open the save");
            return;
        }
        FillAdvancedSave(*store);
        RunBusyFrames(state, *store, period);
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

void BM_SaveCommit(benchmark::State& state) {
    SaveCommit(state, std::chrono::microseconds(0));
}
BENCHMARK(BM_SaveCommit)->Unit(benchmark::kMicrosecond)->Iterations(20000)->UseRealTime();

// The same frames at 60 a second, as the desktop game plays them: ten thousand frames,
// nearly three minutes of play, so a run meets the checkpoints of a long session.
void BM_SaveCommitAt60Hz(benchmark::State& state) {
    SaveCommit(state, std::chrono::microseconds(16667));
}
BENCHMARK(BM_SaveCommitAt60Hz)->Unit(benchmark::kMicrosecond)->Iterations(10000)->UseRealTime();

// Storage that keeps the last text, as localStorage does, without the browser's own cost.
class HeldText final : public engine::KeyValueStorage {
public:
    std::optional<std::string> Read(const std::string&) const override { return std::nullopt; }
    bool Write(const std::string&, const std::string& text) override {
        text_.assign(text);
        return true;
    }

private:
    std::string text_;
};

// On the browser's store: the whole record is rebuilt and handed over every frame.
void BM_WebSaveCommit(benchmark::State& state) {
    HeldText storage;
    std::unique_ptr<engine::WebStorageStore> store = engine::WebStorageStore::Open(storage);
    FillAdvancedSave(*store);
    RunBusyFrames(state, *store);
}
BENCHMARK(BM_WebSaveCommit)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
