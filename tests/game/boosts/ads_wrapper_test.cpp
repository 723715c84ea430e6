/*
 * Checks how the advertisement manager, the components that call it and the sound switch behave
 * against a scripted ad service. A request leaves its actions with the manager, and ads_.Complete
 * later plays the service's report: "1" for a watched video, "0" for one closed early.
 * Availability is set on the script before the request, since the manager asks about it at that
 * moment. The sound button tests build a world of their own and compare the saved value, volume
 * and picture after each press.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "RecordingFeedback.h"
#include "ScriptedAds.h"
#include "TestWorld.h"
#include "engine/audio/AudioSettings.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/boosts/MineSDKManager.h"
#include "game/boosts/OnShowBigNative.h"
#include "game/boosts/OnShowInters.h"
#include "game/boosts/Setting.h"
#include "game/boosts/SignInAtStart.h"
#include "game/core/SavedKeys.h"

namespace {

using testing_support::ScriptedAds;
using testing_support::TestWorld;

class AdsWrapper : public ::testing::Test {
protected:
    MineSDKManager& sdk() { return *MineSDKManager::Instance(); }

    // Members are built in declaration order, so the world must stay above the script that is
    // constructed from it.
    TestWorld world_;
    ScriptedAds ads_{world_};
};

TEST_F(AdsWrapper, EveryWatchedReportRunsTheActionAndAnyOtherCodeNone) {
    int runs = 0;
    sdk().ShowReward([&runs] { ++runs; });
    ads_.Complete("0");
    EXPECT_EQ(runs, 0);
    ads_.Complete("1");
    // A report does not use up the action: a second "1" for the same request runs it again, which
    // makes 2.
    ads_.Complete("1");
    EXPECT_EQ(runs, 2);
}

TEST_F(AdsWrapper, EveryRewardGrantedPlaysTheAvatarsRewardHook) {
    testing_support::RecordingFeedback feedback(world_);
    testing_support::Avatar avatar = testing_support::BuildAvatar(world_);
    avatar.feels->OnReward = testing_support::SoundHook("rewarded");
    sdk().ShowReward([] {});
    ads_.Complete("0");
    EXPECT_EQ(feedback.Count("sound", "rewarded"), 0) << "nothing granted, nothing played";
    ads_.Complete("1");
    ads_.Complete("1");
    EXPECT_EQ(feedback.Count("sound", "rewarded"), 2);
}

TEST_F(AdsWrapper, AVideoClosedEarlyRunsTheOtherActionAndNoVideoRunsNeither) {
    int watched = 0;
    int closed = 0;
    // The result tells whether the request was taken up; the second action is the one for code
    // "0".
    EXPECT_TRUE(sdk().ShowReward([&watched] { ++watched; }, [&closed] { ++closed; }));
    ads_.Complete("0");
    EXPECT_EQ(watched, 0);
    EXPECT_EQ(closed, 1);
    ads_.SetRewardReady(false);
    EXPECT_FALSE(sdk().ShowReward([&watched] { ++watched; }, [&closed] { ++closed; }));
    // The hidden video replaces both actions of the request before it.
    sdk().ShowHiddenVideo([&watched] { ++watched; });
    ads_.Complete("0");
    // Still 1 from the first report: the hidden video came with no action for closing, and the
    // earlier one is no longer held.
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsWrapper, OfTwoRequestsBeforeAnyReportOnlyTheSecondCanRun) {
    int first = 0;
    int second = 0;
    sdk().ShowReward([&first] { ++first; });
    // Both kinds of video share one pending place, so this request pushes out the first before any
    // report arrives.
    sdk().ShowHiddenVideo([&second] { ++second; });
    ads_.Complete("1");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsWrapper, RequestsTheServiceCannotServeAreDropped) {
    ads_.SetInterstitialReady(false);
    ads_.SetBigNativeReady(false);
    ads_.SetHiddenVideoAllowed(false);
    int runs = 0;
    sdk().ShowInters();
    sdk().ShowBigNative();
    sdk().ShowHiddenVideo([&runs] { ++runs; });
    ads_.Complete("1");
    // The exact list shows that each request stops at the question: no Show call follows a
    // refusal.
    EXPECT_EQ(ads_.calls(), (std::vector<std::string>{"IsInterstitialReady", "IsBigNativeReady",
                                                      "IsHiddenVideoAllowed"}));
    EXPECT_EQ(runs, 0);
}

TEST_F(AdsWrapper, AdvertisementComponentsFollowTheirObjectBeingShownAndHidden) {
    struct Case {
        const char* name;
        std::vector<std::string> onShow;
    };
    // The lists, not the names, tell what each component asks for: OnShowInters requests the big
    // native alone, while OnShowBigNative requests it and then an interstitial.
    const Case cases[] = {
        {"OnShowBigNative",
         {"IsBigNativeReady", "ShowBigNative", "IsInterstitialReady", "ShowInterstitial"}},
        {"OnShowInters", {"IsBigNativeReady", "ShowBigNative"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created hidden so that adding the component shows nothing yet. The calls are cleared
        // before each switch, so each list holds what that switch alone caused.
        engine::SceneObject* object = world_.CreateHidden(c.name);
        if (std::string(c.name) == "OnShowBigNative") {
            object->AddComponent<OnShowBigNative>();
        } else {
            object->AddComponent<OnShowInters>();
        }
        ads_.ClearCalls();
        object->SetActive(true);
        EXPECT_EQ(ads_.calls(), c.onShow);
        ads_.ClearCalls();
        object->SetActive(false);
        EXPECT_EQ(ads_.calls(), std::vector<std::string>{"ShowBanner:0"});
    }
}

TEST_F(AdsWrapper, SignInIsAskedOnceHalfASecondAfterStartAndRecordedWithAFlush) {
    world_.CreateObject("sign in")->AddComponent<SignInAtStart>();
    // A second component is there so that asking per component would show up as a count of 2.
    world_.CreateObject("sign in copy")->AddComponent<SignInAtStart>();
    // 0.45 s falls short of the half second, and the 0.1 s below brings it to 0.55 s.
    world_.RunFor(0.45);
    EXPECT_EQ(ads_.Count("SignIn"), 0);
    world_.RunFor(0.1);
    EXPECT_EQ(ads_.Count("SignIn"), 1);

    ads_.FinishSignIn(true);
    EXPECT_EQ(world_.prefs().GetInt(SavedKeys::kLogo), 100);
    sdk().SignIn();
    EXPECT_EQ(ads_.Count("SignIn"), 1) << "already signed in";
    ads_.FinishSignOut();
    EXPECT_EQ(world_.prefs().GetInt(SavedKeys::kLogo), 0);
    // Signing out does not set off another request, however long the two components go on running
    // here.
    world_.RunFor(2.0);
    EXPECT_EQ(ads_.Count("SignIn"), 1);
}

class SoundButton : public ::testing::TestWithParam<int> {};

// -1 stands for a store without the key.
TEST_P(SoundButton, PressingTwiceReturnsToTheStartingState) {
    TestWorld world;
    const int saved = GetParam();
    if (saved >= 0) {
        world.prefs().SetInt(SavedKeys::kVoice, saved);
    }
    // A store without the key starts with sound on, so -1 and 1 both give 1, and 0 gives 0.
    const int initial = saved >= 0 ? saved : 1;
    // Stays hidden until the sprites and image are assigned, so the component finds them when it
    // is activated.
    engine::SceneObject* object = world.CreateHidden("sound button");
    Setting* button = object->AddComponent<Setting>();
    button->openSprite = "sound on";
    button->shutSprite = "sound off";
    engine::Image* image = world.CreateObject("icon")->AddComponent<engine::Image>();
    button->img = image;
    object->SetActive(true);
    world.Step();
    auto& audio = world.GetService<engine::AudioService>();
    const std::string initialPicture = initial == 1 ? "sound on" : "sound off";
    EXPECT_EQ(audio.masterVolume(), static_cast<float>(initial));
    EXPECT_EQ(image->picture, initialPicture);

    button->Voice();
    // Starting from 1 the expected value is 0, which the default of 1 cannot supply, so the press
    // must really have saved it.
    EXPECT_EQ(world.prefs().GetInt(SavedKeys::kVoice, 1), 1 - initial);
    EXPECT_EQ(audio.masterVolume(), static_cast<float>(1 - initial));
    EXPECT_NE(image->picture, initialPicture);

    button->Voice();
    EXPECT_EQ(world.prefs().GetInt(SavedKeys::kVoice, 1), initial);
    EXPECT_EQ(audio.masterVolume(), static_cast<float>(initial));
    EXPECT_EQ(image->picture, initialPicture);
}

INSTANTIATE_TEST_SUITE_P(SavedVoice, SoundButton, ::testing::Values(-1, 0, 1));

}  // namespace
