#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// What one headless run measured, written as summary.json, timeline.csv, timeline.svg.
struct TimelineRow {
    double seconds = 0;
    int money = 0;
    int level = 0;
    size_t objects = 0;
    size_t people = 0;
    double rssMb = 0;
    std::string task;  // what the autopilot was doing
};

// A session that began with the welcome-back card: when (seconds played before it), the
// absence that counted, what the gym earned meanwhile and what the player collected.
struct AwayReturn {
    int session = 0;  // from 1
    double at = 0;
    int awaySeconds = 0;
    int earned = 0;
    int collected = 0;
};

struct RunReport {
    uint64_t seed = 0;
    std::vector<double> interstitials;  // when each full-screen card was shown
    double goalPointerShare = -1;       // of frames after the first steps; -1: none
    long long offlineSeconds = 0;
    long long offlineEarned = 0;
    long long offlineCollected = 0;  // with the video's multiplier when one was watched
    std::vector<AwayReturn> returns;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    double tutorialDoneAt = -1;
    int level = 0;
    std::map<int, double> levelReachedAt;
    int money = 0;
    long long earnedTotal = 0;
    std::vector<std::pair<std::string, double>> purchases;
    double allBoughtAt = -1;            // when nothing was left for sale
    std::vector<std::string> unbought;  // what was still for sale at the end
    int clientsPunched = 0;
    int peopleStuck = 0;
    size_t maxObjects = 0;
    double frameMsP50 = 0;
    double frameMsP99 = 0;
    std::vector<std::string> invariantBreaks;
    int directPresses = 0;  // buttons the pointer could not reach, pressed directly
    std::vector<TimelineRow> timeline;

    nlohmann::json Summary() const;
    // Writes the three files; false with a message naming the first file that could not be
    // written in full.
    bool Write(const std::string& directory, std::string* error) const;
};

double ResidentMegabytes();
