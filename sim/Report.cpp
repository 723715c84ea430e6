/*
 * Turns the figures collected in a RunReport into a JSON summary, a CSV table and an SVG chart,
 * and reads the memory use of the current process. Write makes the folder, builds the table in
 * memory and then writes the outputs in turn, taking the JSON from Summary and the chart from Svg.
 * Both read the report without changing it, so Summary can also be called without writing files.
 */
#include "sim/Report.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/FileOutput.h"

nlohmann::json RunReport::Summary() const {
    nlohmann::json summary;
    summary["seed"] = seed;
    summary["interstitials"] = interstitials;
    // A negative share means there was nothing to measure; it becomes null, so a reader cannot
    // take -1 for a real value. The two times below that use -1 follow the same rule.
    summary["goal_pointer_share"] =
        goalPointerShare < 0 ? nlohmann::json() : nlohmann::json(goalPointerShare);
    summary["offline_seconds"] = offlineSeconds;
    summary["offline_earned"] = offlineEarned;
    summary["offline_collected"] = offlineCollected;
    nlohmann::json back = nlohmann::json::array();
    for (const AwayReturn& each : returns) {
        back.push_back({{"session", each.session},
                        {"seconds", each.at},
                        {"away_seconds", each.awaySeconds},
                        {"earned", each.earned},
                        {"collected", each.collected}});
    }
    summary["returns"] = back;
    summary["simulated_seconds"] = simulatedSeconds;
    summary["wall_seconds"] = wallSeconds;
    summary["tutorial_done_at"] =
        tutorialDoneAt < 0 ? nlohmann::json() : nlohmann::json(tutorialDoneAt);
    summary["level"] = level;
    // JSON object keys are strings, so the level numbers are converted, and by default the library
    // sorts them as text: 10 would come before 2.
    nlohmann::json reached = nlohmann::json::object();
    for (const auto& [lvl, at] : levelReachedAt) {
        reached[std::to_string(lvl)] = at;
    }
    summary["level_reached_at"] = reached;
    summary["money"] = money;
    summary["earned_total"] = earnedTotal;
    nlohmann::json bought = nlohmann::json::array();
    for (const auto& [name, at] : purchases) {
        bought.push_back({{"name", name}, {"seconds", at}});
    }
    summary["purchases"] = bought;
    summary["all_bought_at"] = allBoughtAt < 0 ? nlohmann::json() : nlohmann::json(allBoughtAt);
    summary["unbought"] = unbought;
    summary["clients_punched"] = clientsPunched;
    summary["people_stuck"] = peopleStuck;
    summary["max_objects"] = maxObjects;
    summary["frame_ms_p50"] = frameMsP50;
    summary["frame_ms_p99"] = frameMsP99;
    summary["invariant_breaks"] = invariantBreaks;
    summary["button_direct_presses"] = directPresses;
    return summary;
}

namespace {

std::string Svg(const RunReport& report) {
    const double width = 800, height = 400, margin = 40;
    // At least 1, here and for maxMoney, so the scales below do not divide by zero, even for a run
    // without frames or money.
    const double end = std::max(1.0, report.simulatedSeconds);
    int maxMoney = 1;
    for (const TimelineRow& row : report.timeline) {
        maxMoney = std::max(maxMoney, row.money);
    }
    // The 800 wide chart leaves 720 between the margins, so half of end falls at 40 + 360 = 400.
    auto x = [&](double s) { return margin + (width - 2 * margin) * s / end; };
    // SVG y grows downwards, so values are subtracted from the bottom edge: zero lands at 400 - 40
    // = 360 and maxMoney at 360 - 320 = 40.
    auto yMoney = [&](double m) { return height - margin - (height - 2 * margin) * m / maxMoney; };
    auto yLevel = [&](double l) { return height - margin - (height - 2 * margin) * l / 7.0; };
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
        << "' font-family='sans-serif' font-size='12'>\n"
        << "<rect width='100%' height='100%' fill='white'/>\n";
    for (const auto& [name, at] : report.purchases) {
        svg << "<line x1='" << x(at) << "' y1='" << margin << "' x2='" << x(at) << "' y2='"
            << height - margin << "' stroke='#ddd'><title>" << name << "</title></line>\n";
    }
    for (const AwayReturn& each : report.returns) {
        svg << "<line x1='" << x(each.at) << "' y1='" << margin << "' x2='" << x(each.at)
            << "' y2='" << height - margin << "' stroke='#264653' stroke-dasharray='4 3'/>"
            << "<text x='" << x(each.at) + 3 << "' y='" << margin + 12 << "' fill='#264653'>+"
            << each.earned << " (" << each.awaySeconds / 60 << " min away)</text>\n";
    }
    svg << "<polyline fill='none' stroke='#2a9d8f' stroke-width='2' points='";
    for (const TimelineRow& row : report.timeline) {
        svg << x(row.seconds) << ',' << yMoney(row.money) << ' ';
    }
    svg << "'/>\n<polyline fill='none' stroke='#e76f51' stroke-width='2' points='";
    for (const TimelineRow& row : report.timeline) {
        svg << x(row.seconds) << ',' << yLevel(row.level) << ' ';
    }
    svg << "'/>\n<text x='" << margin << "' y='20' fill='#2a9d8f'>money (max " << maxMoney
        << ")</text><text x='" << margin + 160 << "' y='20' fill='#e76f51'>level (0-7)</text>"
        << "<text x='" << width - margin << "' y='" << height - 10
        << "' text-anchor='end'>simulated seconds (" << end << ")</text>\n</svg>\n";
    return svg.str();
}

}  // namespace

bool RunReport::Write(const std::string& directory, std::string* error) const {
    std::error_code ec;
    // The call also returns false when the folder already exists, so only a set ec counts as
    // failure.
    if (!std::filesystem::create_directories(directory, ec) && ec) {
        *error = "cannot make the report folder " + directory + " (" + ec.message() + ")";
        return false;
    }
    std::ostringstream csv;
    csv << "seconds,money,level,objects,people,rss_mb,task\n";
    for (const TimelineRow& row : timeline) {
        csv << row.seconds << ',' << row.money << ',' << row.level << ',' << row.objects << ','
            << row.people << ',' << row.rssMb << ",\"" << row.task << "\"\n";
    }
    // The && chain stops at the first failed write, so error speaks of that file and later ones
    // are not attempted, while files already written stay.
    return engine::WriteWholeFile(directory + "/summary.json", Summary().dump(2) + "\n", error) &&
           engine::WriteWholeFile(directory + "/timeline.csv", csv.str(), error) &&
           engine::WriteWholeFile(directory + "/timeline.svg", Svg(*this), error);
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The first two fields are page counts, total and resident. With 4096-byte pages, 25600
    // resident pages give 100. If the file cannot be read, resident stays 0 and so does the
    // result.
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}
