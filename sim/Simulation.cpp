#include "sim/Simulation.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <vector>

#include "engine/Log.h"
#include "sim/Report.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kTimelineStep = 10.0;

double Percentile(std::vector<float> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                     values.end());
    return values[index];
}

void DrawProgress(double done, double total) {
    const int width = 40;
    const int filled = static_cast<int>(width * std::min(1.0, done / total));
    std::fprintf(stderr, "\r[%.*s%*s] %5.1f / %.1f min", filled,
                 "########################################", width - filled, "", done / 60.0,
                 total / 60.0);
    std::fflush(stderr);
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

    RunReport report;
    report.seed = options.session.seed;
    const double total = options.minutes * 60.0;
    const bool showProgress = options.progress && isatty(STDERR_FILENO) != 0;
    const auto wallStart = std::chrono::steady_clock::now();
    std::vector<float> frameMs;
    frameMs.reserve(static_cast<size_t>(total * 60) + 1);
    double nextRow = 0;
    int lastLevel = store.GetInt("Level");
    int lastMoney = store.GetInt("Money");
    int exitCode = 0;

    try {
        while (world.time().time < total - 1e-9) {
            const auto frameStart = std::chrono::steady_clock::now();
            world.Frame(kFrame);
            const auto frameEnd = std::chrono::steady_clock::now();
            frameMs.push_back(
                std::chrono::duration<float, std::milli>(frameEnd - frameStart).count());
            const double now = world.time().time;
            report.maxObjects = std::max(report.maxObjects, world.objectCount());
            const int money = store.GetInt("Money");
            if (money > lastMoney) {
                report.earnedTotal += money - lastMoney;
            }
            lastMoney = money;
            const int level = store.GetInt("Level");
            if (level != lastLevel) {
                report.levelReachedAt[level] = now;
                lastLevel = level;
            }
            if (report.tutorialDoneAt < 0 && store.GetInt("TutorialDone") == 1) {
                report.tutorialDoneAt = now;
            }
            if (now + 1e-9 >= nextRow) {
                report.timeline.push_back(
                    {now, money, level, world.objectCount(), 0, ResidentMegabytes()});
                nextRow += kTimelineStep;
                if (showProgress) {
                    DrawProgress(now, total);
                }
            }
        }
    } catch (const std::exception& e) {
        report.invariantBreaks.push_back(std::string("exception: ") + e.what());
        exitCode = 3;
    }
    if (showProgress) {
        std::fprintf(stderr, "\n");
    }
    report.simulatedSeconds = world.time().time;
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    report.money = store.GetInt("Money");
    report.level = store.GetInt("Level");
    report.frameMsP50 = Percentile(frameMs, 0.5);
    report.frameMsP99 = Percentile(frameMs, 0.99);
    for (const std::string& line : report.invariantBreaks) {
        std::cerr << "pumpwick sim: " << line << '\n';
    }
    if (!options.reportDirectory.empty() && !report.Write(options.reportDirectory, &error)) {
        std::cerr << "pumpwick sim: " << error << '\n';
        exitCode = exitCode == 0 ? 1 : exitCode;
    }
    if (options.json) {
        std::cout << report.Summary().dump(2) << '\n';
    } else {
        std::cout << "simulated " << report.simulatedSeconds / 60.0 << " min in "
                  << report.wallSeconds << " s; level " << report.level << ", money "
                  << report.money << '\n';
    }
    store.Flush();
    return exitCode;
}
