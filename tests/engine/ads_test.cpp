/*
 * Drives the local ad service through its policies, its card pacing and its listener. The outcome
 * of a rewarded video reaches the listener on a later pump, which world.Step runs, so tests check
 * that nothing has arrived before a step and what has arrived after it. The clock that spaces
 * cards also runs with the steps, or is moved by hand with AdvanceClock. The last test swaps in a
 * ScriptedAds, which takes the listener along and reports without a step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptedAds.h"
#include "TestWorld.h"
#include "engine/ads/AdServiceSlot.h"
#include "engine/ads/LocalAdService.h"

namespace {

using engine::AdKind;
using engine::AdPolicy;
using testing_support::ScriptedAds;
using testing_support::TestWorld;

// Writes down every outcome; optionally asks for another video on each reward.
class Outcomes : public engine::AdListener {
public:
    std::vector<std::string> lines;
    std::function<void()> onReward;

    void OnRewardResult(const std::string& code) override {
        lines.push_back("reward " + code);
        // Empty unless a test sets it; calling an empty std::function would throw.
        if (onReward) {
            onReward();
        }
    }
    void OnSignIn(bool ok) override { lines.push_back(ok ? "signed in" : "sign-in failed"); }
    void OnSignOut() override { lines.push_back("signed out"); }
};

class LocalAds : public ::testing::Test {
protected:
    void SetUp() override { ads().SetListener(&outcomes); }
    // outcomes is declared after world and so destroyed first; without this the service would be
    // left holding a pointer to a dead listener.
    void TearDown() override { ads().SetListener(nullptr); }
    engine::LocalAdService& ads() { return world.GetService<engine::AdServiceSlot>().local(); }

    TestWorld world;
    Outcomes outcomes;
};

struct PolicyCase {
    AdPolicy policy;
    bool ready;
    std::vector<std::string> afterPump;
};

TEST_F(LocalAds, EachPolicyAnswersRewardedVideosOnTheNextPump) {
    const PolicyCase cases[] = {
        {AdPolicy::Watch, true, {"reward 1"}},
        {AdPolicy::Skip, true, {"reward 0"}},
        {AdPolicy::None, false, {}},
    };
    for (const PolicyCase& each : cases) {
        SCOPED_TRACE(engine::AdPolicyName(each.policy));
        // The cases share one service and one listener, so each begins with an empty list.
        outcomes.lines.clear();
        ads().SetPolicy(each.policy);
        EXPECT_EQ(ads().IsRewardReady(), each.ready);
        EXPECT_EQ(ads().IsInterstitialReady(), each.ready);
        EXPECT_EQ(ads().IsBigNativeReady(), each.ready);
        ads().ShowRewarded("boost");
        EXPECT_TRUE(outcomes.lines.empty()) << "reported inside the request";
        world.Step();
        EXPECT_EQ(outcomes.lines, each.afterPump);
        world.Step();
        EXPECT_EQ(outcomes.lines, each.afterPump) << "reported twice";
    }
}

TEST_F(LocalAds, TheDefaultPolicyIsWatch) {
    EXPECT_EQ(ads().policy(), AdPolicy::Watch);
}

TEST_F(LocalAds, AVideoAskedForDuringARewardWaitsForTheNextPump) {
    // The request is made inside the report. Were it answered in the same pump, each reward would
    // bring the next and the step would not end.
    outcomes.onReward = [this] { ads().ShowRewarded("again"); };
    ads().ShowRewarded("boost");
    world.Step();
    EXPECT_EQ(outcomes.lines, (std::vector<std::string>{"reward 1"}));
    world.Step();
    EXPECT_EQ(outcomes.lines, (std::vector<std::string>{"reward 1", "reward 1"}));
    // One video comes from the test and one from each of the two rewards; the third is shown but
    // its reward is still waiting.
    EXPECT_EQ(ads().shownCount(AdKind::Rewarded), 3) << "each reward asked for one more";
    EXPECT_EQ(ads().lastPlacement(), "again");
}

TEST_F(LocalAds, APresenterDecidesTheOutcomeWheneverItFinishes) {
    std::vector<std::string> shown;
    std::function<void(std::string)> finish;
    ads().SetPresenter(
        [&](const engine::AdRequest& request, std::function<void(std::string)> done) {
            shown.push_back(request.placement);
            // Keeping the callback lets the test end the card several frames after the request, as
            // a real video would.
            finish = std::move(done);
        });
    ads().ShowRewarded("money");
    world.Step(3);
    EXPECT_TRUE(outcomes.lines.empty());
    // The first answer settles the card, so the 1 that follows is dropped, and nothing is reported
    // before the pump.
    finish("0");
    finish("1");
    EXPECT_TRUE(outcomes.lines.empty()) << "reported inside the presenter";
    world.Step();
    EXPECT_EQ(shown, (std::vector<std::string>{"money"}));
    EXPECT_EQ(outcomes.lines, (std::vector<std::string>{"reward 0"})) << "one report per card";
}

TEST_F(LocalAds, ACardFinishingAfterTheServiceIsGoneReportsNowhere) {
    std::function<void(std::string)> finish;
    {
        engine::LocalAdService gone;
        gone.SetPresenter([&](const engine::AdRequest&, std::function<void(std::string)> done) {
            finish = std::move(done);
        });
        gone.ShowRewarded("boost");
    }
    // The callback outlives the service that handed it out, so it must not reach into its owner.
    // outcomes listens to the world's own service, which had no part in this card.
    finish("1");
    EXPECT_TRUE(outcomes.lines.empty());
}

TEST_F(LocalAds, InterstitialsAndSpecialVideosFollowThePolicy) {
    ads().ShowInterstitial();
    ads().ShowBigNative();
    ads().ShowHiddenVideo();
    EXPECT_EQ(ads().shownCount(AdKind::Interstitial), 1);
    EXPECT_EQ(ads().shownCount(AdKind::BigNative), 1);
    EXPECT_FALSE(ads().IsHiddenVideoAllowed()) << "the stand-in offers no special video by default";
    // A refused video is not counted as shown and brings no reward: the one reported below comes
    // from the second request.
    EXPECT_EQ(ads().shownCount(AdKind::HiddenVideo), 0);

    ads().SetHiddenVideoAllowed(true);
    ads().ShowHiddenVideo();
    world.Step();
    EXPECT_EQ(outcomes.lines, (std::vector<std::string>{"reward 1"}));

    ads().SetPolicy(AdPolicy::None);
    ads().ShowInterstitial();
    ads().ShowHiddenVideo();
    world.Step();
    EXPECT_EQ(ads().shownCount(AdKind::Interstitial), 1);
    EXPECT_EQ(outcomes.lines.size(), 1u);
}

// Each step: play on for `after` seconds, maybe watch a video, then ask for a card.
struct PacingStep {
    double after;
    bool watchVideoFirst;
    bool shown;
};

TEST_F(LocalAds, CappedCardsWaitForTheGateThenKeepTheirGapAndRestAfterAVideo) {
    bool firstStepsDone = false;
    ads().SetPolicy(AdPolicy::Capped);
    ads().SetCardGate([&firstStepsDone] { return firstStepsDone; });
    ads().ShowInterstitial();
    EXPECT_EQ(ads().shownCount(AdKind::Interstitial), 0) << "shown before the gate opened";
    firstStepsDone = true;

    // The clock reads 0, 179, 180, 380, 439 and 440 at these steps. At 380 the 180 s gap has long
    // passed and only the video holds the card back; at 440 both waits are over.
    const PacingStep steps[] = {
        {0, false, true},     // the gate is open: the first card shows at once
        {179, false, false},  // too close to the last card
        {1, false, true},     // 180 s after it
        {200, true, false},   // a video just before
        {59, false, false},   // still inside the rest after the video
        {1, false, true},     // 60 s after the video
    };
    for (const PacingStep& step : steps) {
        ads().AdvanceClock(step.after);
        SCOPED_TRACE(ads().clock());
        // The video comes before readiness is read, so its rest already applies in this step.
        if (step.watchVideoFirst) {
            ads().ShowRewarded("boost");
        }
        const int before =
            ads().shownCount(AdKind::Interstitial) + ads().shownCount(AdKind::BigNative);
        EXPECT_EQ(ads().IsInterstitialReady(), step.shown);
        ads().ShowInterstitial();
        ads().ShowBigNative();  // the two kinds share one pace: at most one of them shows
        const int after =
            ads().shownCount(AdKind::Interstitial) + ads().shownCount(AdKind::BigNative);
        EXPECT_EQ(after - before, step.shown ? 1 : 0);
    }
    EXPECT_EQ(ads().cardTimes(), (std::vector<double>{0, 180, 440}));
}

TEST_F(LocalAds, UnderWatchEveryCardShowsWhateverTheGateSays) {
    ads().SetCardGate([] { return false; });
    for (int i = 0; i < 3; ++i) {
        // The clock stands still and a video comes before each card, so the capped pace would let
        // none through; the default Watch policy ignores both.
        ads().ShowRewarded("boost");
        ads().ShowInterstitial();
    }
    EXPECT_EQ(ads().shownCount(AdKind::Interstitial), 3);
}

TEST_F(LocalAds, TheServiceClockRunsWithTheFrames) {
    world.Step(30);
    EXPECT_NEAR(ads().clock(), 30 * TestWorld::kFrame, 1e-4);
}

TEST_F(LocalAds, SignInAndOutAreReportedOnThePump) {
    ads().SignIn();
    EXPECT_TRUE(outcomes.lines.empty());
    // The state changes with the report, not with the request.
    EXPECT_FALSE(ads().signedIn());
    world.Step();
    EXPECT_TRUE(ads().signedIn());
    ads().SignOut();
    world.Step();
    EXPECT_FALSE(ads().signedIn());
    EXPECT_EQ(outcomes.lines, (std::vector<std::string>{"signed in", "signed out"}));
}

TEST(AdPolicies, ParseTheOptionWordsAndRejectOthers) {
    for (AdPolicy policy : {AdPolicy::Capped, AdPolicy::Watch, AdPolicy::Skip, AdPolicy::None}) {
        EXPECT_EQ(engine::ParseAdPolicy(engine::AdPolicyName(policy)), policy);
    }
    try {
        engine::ParseAdPolicy("always");
        FAIL() << "accepted \"always\"";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "unknown ad policy \"always\": expected capped, watch, skip or none");
    }
}

TEST(AdServiceSlot, AnotherServiceTakesOverTheListenerAndHandsItBack) {
    TestWorld world;
    Outcomes outcomes;
    auto& ads = world.GetService<engine::AdServiceSlot>();
    ads.current().SetListener(&outcomes);
    {
        // Constructing ScriptedAds makes it the current service and moves the listener over;
        // leaving the block undoes both.
        ScriptedAds scripted(world);
        EXPECT_EQ(&ads.current(), &scripted);
        EXPECT_EQ(ads.local().listener(), nullptr);
        scripted.SetRewardReady(false);
        EXPECT_FALSE(ads.current().IsRewardReady());
        ads.current().ShowRewarded("boost");
        // Complete reports at once, with no step in this test, and the request was recorded
        // although the service had said it was not ready.
        scripted.Complete("1");
        EXPECT_EQ(scripted.calls(),
                  (std::vector<std::string>{"IsRewardReady", "ShowRewarded:boost"}));
    }
    EXPECT_EQ(&ads.current(), &ads.local());
    EXPECT_EQ(ads.local().listener(), &outcomes);
    EXPECT_EQ(outcomes.lines, (std::vector<std::string>{"reward 1"}));
    // As in the fixture's TearDown, outcomes is destroyed before world.
    ads.current().SetListener(nullptr);
}

}  // namespace
