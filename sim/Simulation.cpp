#include "sim/Simulation.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>

#include "engine/FileOutput.h"
#include "engine/Log.h"
#include "engine/ads/AdServiceSlot.h"
#include "game/core/SavedKeys.h"
#include "game/guide/NextGoal.h"
#include "game/people/PeopleManager.h"
#include "sim/Autopilot.h"
#include "sim/FrameTimes.h"
#include "sim/InvariantWatch.h"
#include "sim/PunchTally.h"
#include "sim/PurchaseLog.h"
#include "sim/Report.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kTimelineStep = 10.0;
// Purchases and invariants change over seconds; looking a few times a second is plenty.
constexpr int kFramesPerPurchaseLook = 10;
constexpr int kFramesPerInvariantLook = 60;

void DrawProgress(double done, double total, int level, int money) {
    const int width = 40;
    const int filled = static_cast<int>(width * std::min(1.0, done / total));
    std::fprintf(stderr, "\r[%.*s%*s] %5.1f / %.1f min  level %d  money %d   ", filled,
                 "########################################", width - filled, "", done / 60.0,
                 total / 60.0, level, money);
    std::fflush(stderr);
}

NextGoal* FindNextGoal(const engine::World& world) {
    for (const auto& object : world.objects()) {
        if (NextGoal* goal = object->GetComponent<NextGoal>()) {
            return goal;
        }
    }
    return nullptr;
}

size_t PeopleCount() {
    const PeopleManager* manager = PeopleManager::Instance();
    return manager != nullptr ? manager->peoples.size() : 0;
}

}  // namespace

int RunSimulation(const SimulationOptions& options) {
    engine::SetLogEcho(false, true);
    GameSession session(options.session);
    std::string error;
    if (!session.Open(&error)) {
        std::cerr << error;
        return 1;
    }
    engine::World& world = session.world();
    engine::PreferenceStore& store = session.store();
    Autopilot autopilot(world, engine::WatchesVideos(options.session.ads));
    PurchaseLog purchases;
    InvariantWatch invariants;
    PunchTally punches;
    uint64_t watchedGeneration = world.sceneGeneration();
    invariants.Scan(world);
    engine::Ref<NextGoal> goal(FindNextGoal(world));
    uint64_t framesAfterTutorial = 0;
    uint64_t framesPointed = 0;

    RunReport report;
    report.seed = options.session.seed;
    const double total = options.minutes * 60.0;
    const bool showProgress = options.progress && isatty(STDERR_FILENO) != 0;
    const auto wallStart = std::chrono::steady_clock::now();
    FrameTimes frameTimes;
    double nextRow = 0;
    int lastLevel = store.GetInt(SavedKeys::kLevel);
    int lastMoney = store.GetInt(SavedKeys::kMoney);
    int exitCode = 0;
    uint64_t frames = 0;

    try {
        while (world.time().time < total - 1e-9) {
            autopilot.BeforeFrame();
            const auto frameStart = std::chrono::steady_clock::now();
            world.Frame(kFrame);
            const auto frameEnd = std::chrono::steady_clock::now();
            frameTimes.Add(
                std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());
            ++frames;
            const double now = world.time().time;
            if (world.sceneGeneration() != watchedGeneration) {
                watchedGeneration = world.sceneGeneration();
                invariants.Scan(world);
                goal.reset(FindNextGoal(world));
            }
            report.maxObjects = std::max(report.maxObjects, world.objectCount());
            punches.Update();
            const int money = store.GetInt(SavedKeys::kMoney);
            if (money > lastMoney) {
                report.earnedTotal += money - lastMoney;
            }
            lastMoney = money;
            const int level = store.GetInt(SavedKeys::kLevel);
            if (level != lastLevel) {
                report.levelReachedAt[level] = now;
                lastLevel = level;
            }
            if (report.tutorialDoneAt < 0 && store.GetInt(SavedKeys::kTutorialDone) == 1) {
                report.tutorialDoneAt = now;
            }
            if (report.tutorialDoneAt >= 0) {
                ++framesAfterTutorial;
                const NextGoal* pointer = goal.get();
                framesPointed += pointer != nullptr && pointer->pointerShown() ? 1 : 0;
            }
            if (frames % kFramesPerPurchaseLook == 0) {
                purchases.Update(world, now);
            }
            if (frames % kFramesPerInvariantLook == 0) {
                invariants.Check(now, &report.invariantBreaks);
            }
            if (now + 1e-9 >= nextRow) {
                report.timeline.push_back({now, money, level, world.objectCount(), PeopleCount(),
                                           ResidentMegabytes(), autopilot.taskName()});
                nextRow += kTimelineStep;
                if (showProgress) {
                    DrawProgress(now, total, level, money);
                }
            }
        }
    } catch (const std::exception& e) {
        report.invariantBreaks.push_back(std::string("exception: ") + e.what());
    }
    if (!report.invariantBreaks.empty()) {
        exitCode = 3;
    }
    if (showProgress) {
        std::fprintf(stderr, "\n");
    }
    report.simulatedSeconds = world.time().time;
    report.interstitials = world.GetService<engine::AdServiceSlot>().local().cardTimes();
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    report.money = store.GetInt(SavedKeys::kMoney);
    report.level = store.GetInt(SavedKeys::kLevel);
    report.purchases = purchases.purchases();
    report.allBoughtAt = purchases.allBoughtAt();
    report.unbought = purchases.Remaining(world);
    report.clientsPunched = punches.punched();
    report.peopleStuck = invariants.peopleStuck();
    report.directPresses = autopilot.directPresses();
    if (framesAfterTutorial > 0) {
        report.goalPointerShare =
            static_cast<double>(framesPointed) / static_cast<double>(framesAfterTutorial);
    }
    report.frameMsP50 = frameTimes.Percentile(0.5);
    report.frameMsP99 = frameTimes.Percentile(0.99);
    for (const std::string& line : report.invariantBreaks) {
        std::cerr << "pumpwick sim: " << line << '\n';
    }
    // A run whose outputs did not all arrive says which one failed and does not end with 0.
    const auto failed = [&exitCode](const std::string& what) {
        std::cerr << "pumpwick sim: " << what << '\n';
        exitCode = exitCode == 0 ? 1 : exitCode;
    };
    if (!store.Flush()) {
        failed("this run's progress was not written in full (the reason is above)");
    }
    if (!options.reportDirectory.empty() && !report.Write(options.reportDirectory, &error)) {
        failed(error);
    }
    std::ostringstream out;
    if (options.json) {
        out << report.Summary().dump(2) << '\n';
    } else {
        out << "simulated " << report.simulatedSeconds / 60.0 << " min in " << report.wallSeconds
            << " s; level " << report.level << ", money " << report.money << '\n';
    }
    if (!engine::WriteToStandardOutput(out.str(), &error)) {
        failed(error);
    }
    return exitCode;
}
