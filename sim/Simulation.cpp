/*
 * Drives one or more game sessions with an autopilot, measures them frame by frame and turns the
 * measurements into a report, printed output and an exit status. RunSimulation hands the save from
 * session to session and keeps one Progress for the whole run. PlaySession opens a session and
 * alternates between autopilot, world frame and SessionWatch, which adds what it sees to that
 * Progress. Session clocks are shifted by the seconds played earlier, so report times form one
 * line. FinishSession has to run while the session's world is still open, and FinishReport only
 * after the last session.
 */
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

// The carriage return redraws the same line. The precision prints the first hashes of the string
// and the padding fills the rest: 15 of 60 minutes gives 10 hashes and 30 spaces. The share is
// capped at 1 so the padding cannot turn negative.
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
    // Read at the end of a session rather than its start, because the amount paid is known only
    // once the player has dealt with the card. A session without a card, or with nothing earned,
    // adds no entry.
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

// What one session watches between frames, added to the run's progress.
class SessionWatch {
public:
    SessionWatch(engine::World& world, engine::PreferenceStore& save, Autopilot& autopilot,
                 double total, bool showProgress, Progress* progress)
        : world_(world),
          save_(save),
          autopilot_(autopilot),
          progress_(*progress),
          report_(progress->report),
          offset_(progress->playedBefore),
          total_(total),
          showProgress_(showProgress),
          watchedGeneration_(world.sceneGeneration()),
          goal_(FindNextGoal(world)) {
        // The baseline is taken from the save only once. Later sessions compare with the last
        // values of the session before, so money credited between two sessions shows up as earned
        // in the first observed frame.
        if (!progress_.begun) {
            progress_.begun = true;
            progress_.lastLevel = save.GetInt(SavedKeys::kLevel);
            progress_.lastMoney = save.GetInt(SavedKeys::kMoney);
        }
        invariants_.Scan(world);
    }

    // After each frame: earnings, levels, purchases, invariants, the pointer and the timeline.
    void ObserveFrame(double frameMs) {
        progress_.frameTimes.Add(frameMs);
        ++frames_;
        const double now = world_.time().time;
        const double played = offset_ + now;
        // When the scene generation changes, what was found in the old scene no longer counts, so
        // the invariant scan and the search for the guide are both done again.
        if (world_.sceneGeneration() != watchedGeneration_) {
            watchedGeneration_ = world_.sceneGeneration();
            invariants_.Scan(world_);
            goal_.reset(FindNextGoal(world_));
        }
        report_.maxObjects = std::max(report_.maxObjects, world_.objectCount());
        punches_.Update();
        const int money = save_.GetInt(SavedKeys::kMoney);
        // Only rises are added, so spending does not reduce the total: 100, 40, 70 over three
        // frames adds 30. A purchase and an income within the same frame count as their net
        // change.
        if (money > progress_.lastMoney) {
            report_.earnedTotal += money - progress_.lastMoney;
        }
        progress_.lastMoney = money;
        const int level = save_.GetInt(SavedKeys::kLevel);
        if (level != progress_.lastLevel) {
            report_.levelReachedAt[level] = played;
            progress_.lastLevel = level;
        }
        if (report_.tutorialDoneAt < 0 && save_.GetInt(SavedKeys::kTutorialDone) == 1) {
            report_.tutorialDoneAt = played;
        }
        // Counting begins with the frame in which the tutorial is first seen done. A frame without
        // a guide still counts, as one with no pointer shown.
        if (report_.tutorialDoneAt >= 0) {
            ++progress_.framesAfterTutorial;
            const NextGoal* pointer = goal_.get();
            progress_.framesPointed += pointer != nullptr && pointer->pointerShown() ? 1 : 0;
        }
        if (frames_ % kFramesPerPurchaseLook == 0) {
            purchases_.Update(world_, played);
        }
        if (frames_ % kFramesPerInvariantLook == 0) {
            invariants_.Check(played, &report_.invariantBreaks);
        }
        // nextRow_ starts at 0 and moves by the fixed step, not from the current time, so rows do
        // not drift: the first frame writes one, then the frames that reach 10, 20 and so on. It
        // runs on the session's own clock, so each session opens with a row.
        if (now + 1e-9 >= nextRow_) {
            report_.timeline.push_back({played, money, level, world_.objectCount(), PeopleCount(),
                                        ResidentMegabytes(), autopilot_.taskName()});
            nextRow_ += kTimelineStep;
            if (showProgress_) {
                DrawProgress(played, total_, level, money);
            }
        }
    }

    // Once the session is over: what it bought, tallied and showed, added to the run's.
    void FinishSession(int index) {
        NoteReturn(world_, index + 1, offset_, &progress_);
        // Card times run on the session's clock; adding the offset puts them on the run's: 30 s
        // into a session that follows 600 played seconds is 630.
        for (const double shown : world_.GetService<engine::AdServiceSlot>().local().cardTimes()) {
            report_.interstitials.push_back(offset_ + shown);
        }
        report_.purchases.insert(report_.purchases.end(), purchases_.purchases().begin(),
                                 purchases_.purchases().end());
        // The gym counts as finished from the session that first bought everything, as long
        // as nothing new came up for sale after it.
        if (purchases_.allBoughtAt() < 0) {
            progress_.allBoughtAt = -1;
        } else if (progress_.allBoughtAt < 0) {
            // Kept from the first session that finished: with 1200 and then 1900 it stays 1200,
            // and a later session that ends with something for sale sets it back to -1.
            progress_.allBoughtAt = purchases_.allBoughtAt();
        }
        // Assigned, not appended, so the report ends with what the last session left for sale.
        report_.unbought = purchases_.Remaining(world_);
        report_.clientsPunched += punches_.punched();
        report_.peopleStuck += invariants_.peopleStuck();
        report_.directPresses += autopilot_.directPresses();
        progress_.playedBefore = offset_ + world_.time().time;
    }

private:
    engine::World& world_;
    engine::PreferenceStore& save_;
    Autopilot& autopilot_;
    Progress& progress_;
    RunReport& report_;
    const double offset_;
    const double total_;
    const bool showProgress_;
    PurchaseLog purchases_;
    InvariantWatch invariants_;
    PunchTally punches_;
    uint64_t watchedGeneration_;
    engine::Ref<NextGoal> goal_;
    double nextRow_ = 0;
    uint64_t frames_ = 0;
};

// Plays one session of `seconds` on `store` (null: the session opens its own save);
// false with *error when the game cannot start.
bool PlaySession(GameSession& session, std::unique_ptr<engine::PreferenceStore> store, int index,
                 double seconds, double total, bool showProgress, Progress* progress,
                 std::string* error) {
    if (!session.Open(error, std::move(store))) {
        return false;
    }
    engine::World& world = session.world();
    Autopilot autopilot(world, engine::WatchesVideos(session.options().ads));
    SessionWatch watch(world, session.store(), autopilot, total, showProgress, progress);
    try {
        while (world.time().time < seconds - 1e-9) {
            // Kept outside the measured span, so the frame times cover the game's work and not the
            // autopilot's decisions.
            autopilot.BeforeFrame();
            const auto frameStart = std::chrono::steady_clock::now();
            world.Frame(kFrame);
            const auto frameEnd = std::chrono::steady_clock::now();
            watch.ObserveFrame(
                std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());
        }
    } catch (const std::exception& e) {
        // An exception ends this session's loop but not the run: it is recorded with the broken
        // invariants, which leads to exit status 3, and the session is still finished and closed.
        progress->report.invariantBreaks.push_back(std::string("exception: ") + e.what());
    }
    watch.FinishSession(index);
    return true;
}

// Once every session is played: the totals of the whole run, from the last save.
void FinishReport(const Progress& progress, const engine::PreferenceStore& store,
                  double wallSeconds, RunReport* report) {
    report->simulatedSeconds = progress.playedBefore;
    report->wallSeconds = wallSeconds;
    report->money = store.GetInt(SavedKeys::kMoney);
    report->level = store.GetInt(SavedKeys::kLevel);
    report->allBoughtAt = progress.allBoughtAt;
    // With no such frame the share keeps its -1 and nothing is divided by zero; 900 pointed frames
    // of 1200 give 0.75.
    if (progress.framesAfterTutorial > 0) {
        report->goalPointerShare = static_cast<double>(progress.framesPointed) /
                                   static_cast<double>(progress.framesAfterTutorial);
    }
    report->frameMsP50 = progress.frameTimes.Percentile(0.5);
    report->frameMsP99 = progress.frameTimes.Percentile(0.99);
}

}  // namespace

int RunSimulation(const SimulationOptions& options) {
    engine::SetLogEcho(false, true);
    // At least one session, so the loop assigns store before it is dereferenced below.
    const int sessions = std::max(1, options.sessions);
    // A session length of 0 counts as given; only a negative one falls back to minutes. Three
    // sessions of 20 minutes make 1200 s each and 3600 in total.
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
            // A failed start ends the run at once, without report or summary, even when earlier
            // sessions were played.
            std::cerr << error;
            return 1;
        }
        store = session.Close();
    }
    int exitCode = report.invariantBreaks.empty() ? 0 : 3;
    if (showProgress) {
        std::fprintf(stderr, "\n");
    }
    FinishReport(
        progress, *store,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
        &report);
    for (const std::string& line : report.invariantBreaks) {
        std::cerr << "pumpwick sim: " << line << '\n';
    }
    // A run whose outputs did not all arrive says which one failed and does not end with 0.
    const auto failed = [&exitCode](const std::string& what) {
        std::cerr << "pumpwick sim: " << what << '\n';
        // A 3 from a broken invariant is kept; only 0 turns into 1. The output steps after a
        // failure still run.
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
