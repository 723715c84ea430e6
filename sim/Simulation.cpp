#include "sim/Simulation.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/FileOutput.h"
#include "engine/Log.h"
#include "engine/ads/AdServiceSlot.h"
#include "game/core/SavedKeys.h"
#include "game/guide/NextGoal.h"
#include "game/offline/WelcomeBack.h"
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

size_t PeopleCount() {
    const PeopleManager* manager = PeopleManager::Instance();
    return manager != nullptr ? manager->peoples.size() : 0;
}

// The gym's next-goal guide, if the scene has one.
NextGoal* FindNextGoal(const engine::World& world) {
    for (const auto& object : world.objects()) {
        if (NextGoal* goal = object->GetComponent<NextGoal>()) {
            return goal;
        }
    }
    return nullptr;
}

// What carries from one session to the next: the report, the save's money and level as
// last seen, and the seconds played so far.
struct Progress {
    RunReport report;
    FrameTimes frameTimes;
    bool begun = false;
    int lastLevel = 0;
    int lastMoney = 0;
    double playedBefore = 0;  // seconds of the sessions before this one
    double allBoughtAt = -1;
    uint64_t framesAfterTutorial = 0;
    uint64_t framesPointed = 0;  // of those, frames with a next-goal pointer shown
};

// What the welcome-back card offered at this session's start, and what was collected.
void NoteReturn(engine::World& world, int session, double at, Progress* progress) {
    const WelcomeBack* card = world.FindObjectOfType<WelcomeBack>();
    if (card == nullptr || card->earned() <= 0) {
        return;
    }
    RunReport& report = progress->report;
    report.returns.push_back({session, at, card->awaySeconds(), card->earned(), card->paid()});
    report.offlineSeconds += card->awaySeconds();
    report.offlineEarned += card->earned();
    report.offlineCollected += card->paid();
}

// Plays one session of `seconds` on `store` (null: the session opens its own save);
// false with *error when the game cannot start.
bool PlaySession(GameSession& session, std::unique_ptr<engine::PreferenceStore> store, int index,
                 double seconds, double total, bool showProgress, Progress* progress,
                 std::string* error) {
    if (!session.Open(error, std::move(store))) {
        return false;
    }
    engine::World& world = session.world();
    engine::PreferenceStore& save = session.store();
    RunReport& report = progress->report;
    if (!progress->begun) {
        progress->begun = true;
        progress->lastLevel = save.GetInt(SavedKeys::kLevel);
        progress->lastMoney = save.GetInt(SavedKeys::kMoney);
    }
    const double offset = progress->playedBefore;
    Autopilot autopilot(world, engine::WatchesVideos(session.options().ads));
    PurchaseLog purchases;
    InvariantWatch invariants;
    PunchTally punches;
    uint64_t watchedGeneration = world.sceneGeneration();
    invariants.Scan(world);
    engine::Ref<NextGoal> goal(FindNextGoal(world));
    double nextRow = 0;
    uint64_t frames = 0;

    try {
        while (world.time().time < seconds - 1e-9) {
            autopilot.BeforeFrame();
            const auto frameStart = std::chrono::steady_clock::now();
            world.Frame(kFrame);
            const auto frameEnd = std::chrono::steady_clock::now();
            progress->frameTimes.Add(
                std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());
            ++frames;
            const double now = world.time().time;
            const double played = offset + now;
            if (world.sceneGeneration() != watchedGeneration) {
                watchedGeneration = world.sceneGeneration();
                invariants.Scan(world);
                goal.reset(FindNextGoal(world));
            }
            report.maxObjects = std::max(report.maxObjects, world.objectCount());
            punches.Update();
            const int money = save.GetInt(SavedKeys::kMoney);
            if (money > progress->lastMoney) {
                report.earnedTotal += money - progress->lastMoney;
            }
            progress->lastMoney = money;
            const int level = save.GetInt(SavedKeys::kLevel);
            if (level != progress->lastLevel) {
                report.levelReachedAt[level] = played;
                progress->lastLevel = level;
            }
            if (report.tutorialDoneAt < 0 && save.GetInt(SavedKeys::kTutorialDone) == 1) {
                report.tutorialDoneAt = played;
            }
            if (report.tutorialDoneAt >= 0) {
                ++progress->framesAfterTutorial;
                const NextGoal* pointer = goal.get();
                progress->framesPointed += pointer != nullptr && pointer->pointerShown() ? 1 : 0;
            }
            if (frames % kFramesPerPurchaseLook == 0) {
                purchases.Update(world, played);
            }
            if (frames % kFramesPerInvariantLook == 0) {
                invariants.Check(played, &report.invariantBreaks);
            }
            if (now + 1e-9 >= nextRow) {
                report.timeline.push_back({played, money, level, world.objectCount(), PeopleCount(),
                                           ResidentMegabytes(), autopilot.taskName()});
                nextRow += kTimelineStep;
                if (showProgress) {
                    DrawProgress(played, total, level, money);
                }
            }
        }
    } catch (const std::exception& e) {
        report.invariantBreaks.push_back(std::string("exception: ") + e.what());
    }
    NoteReturn(world, index + 1, offset, progress);
    for (const double shown : world.GetService<engine::AdServiceSlot>().local().cardTimes()) {
        report.interstitials.push_back(offset + shown);
    }
    report.purchases.insert(report.purchases.end(), purchases.purchases().begin(),
                            purchases.purchases().end());
    // The gym counts as finished from the session that first bought everything, as long
    // as nothing new came up for sale after it.
    if (purchases.allBoughtAt() < 0) {
        progress->allBoughtAt = -1;
    } else if (progress->allBoughtAt < 0) {
        progress->allBoughtAt = purchases.allBoughtAt();
    }
    report.unbought = purchases.Remaining(world);
    report.clientsPunched += punches.punched();
    report.peopleStuck += invariants.peopleStuck();
    report.directPresses += autopilot.directPresses();
    progress->playedBefore = offset + world.time().time;
    return true;
}

}  // namespace

int RunSimulation(const SimulationOptions& options) {
    engine::SetLogEcho(false, true);
    const int sessions = std::max(1, options.sessions);
    const double sessionSeconds =
        (options.sessionMinutes >= 0 ? options.sessionMinutes : options.minutes) * 60.0;
    const double total = sessionSeconds * sessions;
    const bool showProgress = options.progress && isatty(STDERR_FILENO) != 0;
    const auto wallStart = std::chrono::steady_clock::now();

    Progress progress;
    RunReport& report = progress.report;
    report.seed = options.session.seed;
    std::unique_ptr<engine::PreferenceStore> store;
    std::string error;
    for (int index = 0; index < sessions; ++index) {
        SessionOptions each = options.session;
        each.ownClock = true;
        GameSession session(each);
        if (!PlaySession(session, std::move(store), index, sessionSeconds, total, showProgress,
                         &progress, &error)) {
            std::cerr << error;
            return 1;
        }
        store = session.Close();
    }
    int exitCode = report.invariantBreaks.empty() ? 0 : 3;
    if (showProgress) {
        std::fprintf(stderr, "\n");
    }
    report.simulatedSeconds = progress.playedBefore;
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    report.money = store->GetInt(SavedKeys::kMoney);
    report.level = store->GetInt(SavedKeys::kLevel);
    report.allBoughtAt = progress.allBoughtAt;
    if (progress.framesAfterTutorial > 0) {
        report.goalPointerShare = static_cast<double>(progress.framesPointed) /
                                  static_cast<double>(progress.framesAfterTutorial);
    }
    report.frameMsP50 = progress.frameTimes.Percentile(0.5);
    report.frameMsP99 = progress.frameTimes.Percentile(0.99);
    for (const std::string& line : report.invariantBreaks) {
        std::cerr << "pumpwick sim: " << line << '\n';
    }
    // A run whose outputs did not all arrive says which one failed and does not end with 0.
    const auto failed = [&exitCode](const std::string& what) {
        std::cerr << "pumpwick sim: " << what << '\n';
        exitCode = exitCode == 0 ? 1 : exitCode;
    };
    if (!store->Flush()) {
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
