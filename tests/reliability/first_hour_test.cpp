/*
 * Runs one simulated hour from a fresh save with a fixed seed and checks the JSON summary it
 * prints: no card before the tutorial ends, at least 180 seconds between cards, and a goal pointer
 * share of 0.95 or more.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "TestFolder.h"

namespace {

// A new player's first hour, as the autopilot plays it with the default advertisements.
TEST(FirstHour, CardsWaitForTheFirstStepsAndKeepTheirGapAndAnArrowAlmostAlwaysShowsTheWay) {
    const FinishedRun run =
        RunGame({"sim", "--fresh", "--minutes", "60", "--seed", "1", "--json"}, TestFolder(), 600);
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.ending << "\n" << run.err;
    const nlohmann::json summary = nlohmann::json::parse(run.out);

    // Checked before the read below, since get<double>() throws on a null.
    ASSERT_TRUE(summary["tutorial_done_at"].is_number()) << "the first steps end within the hour";
    const double tutorialDoneAt = summary["tutorial_done_at"].get<double>();
    const std::vector<double> cards = summary["interstitials"].get<std::vector<double>>();
    ASSERT_FALSE(cards.empty()) << "cards come once the first steps are done";
    EXPECT_GE(cards.front(), tutorialDoneAt);
    // Starts at the second card, so a lone card has no gap to check.
    for (size_t i = 1; i < cards.size(); ++i) {
        EXPECT_GE(cards[i] - cards[i - 1], 180.0 - 1e-6) << "cards " << i - 1 << " and " << i;
    }
    EXPECT_GE(summary["goal_pointer_share"].get<double>(), 0.95);
}

}  // namespace
