/*
 * Stands in a world's ad slot and turns each show, sign-in or availability call into a text entry,
 * without calling the listener back. Outcomes travel the other way: a test calls Complete or a
 * Finish method, which forwards to the current listener. A request and its result are therefore
 * separate steps, and the test picks their order.
 */
#include "ScriptedAds.h"

#include <sstream>

#include "engine/ads/AdServiceSlot.h"
#include "engine/scene/World.h"

namespace testing_support {

ScriptedAds::ScriptedAds(engine::World& world) : world_(&world) {
    world.GetService<engine::AdServiceSlot>().Use(this);
}

ScriptedAds::~ScriptedAds() {
    if (world_ != nullptr) {
        auto& ads = world_->GetService<engine::AdServiceSlot>();
        // Another service may have taken the slot since construction, and it must stay in place.
        if (&ads.current() == this) {
            ads.Use(nullptr);
        }
    }
}

void ScriptedAds::Complete(const std::string& code) {
    // With no listener the result is dropped, not kept for one that registers later.
    if (engine::AdListener* target = listener()) {
        target->OnRewardResult(code);
    }
}

void ScriptedAds::FinishSignIn(bool ok) {
    if (engine::AdListener* target = listener()) {
        target->OnSignIn(ok);
    }
}

void ScriptedAds::FinishSignOut() {
    if (engine::AdListener* target = listener()) {
        target->OnSignOut();
    }
}

int ScriptedAds::Count(const std::string& call) const {
    int count = 0;
    for (const std::string& each : calls_) {
        // The whole entry must match: after ShowRewarded("boost"), "ShowRewarded:boost" counts 1
        // but "ShowRewarded" counts 0.
        count += each == call ? 1 : 0;
    }
    return count;
}

bool ScriptedAds::IsRewardReady() const {
    Note("IsRewardReady");
    return rewardReady_;
}

bool ScriptedAds::IsHiddenVideoAllowed() const {
    Note("IsHiddenVideoAllowed");
    return hiddenVideoAllowed_;
}

bool ScriptedAds::IsInterstitialReady() const {
    Note("IsInterstitialReady");
    return interstitialReady_;
}

bool ScriptedAds::IsBigNativeReady() const {
    Note("IsBigNativeReady");
    return bigNativeReady_;
}

void ScriptedAds::ShowRewarded(std::string placement) {
    Note("ShowRewarded:" + placement);
}

void ScriptedAds::ShowHiddenVideo() {
    Note("ShowHiddenVideo");
}

void ScriptedAds::ShowInterstitial() {
    Note("ShowInterstitial");
}

void ScriptedAds::ShowBigNative() {
    Note("ShowBigNative");
}

void ScriptedAds::ShowBanner(std::string id) {
    Note("ShowBanner:" + id);
}

void ScriptedAds::ShowSplash() {
    Note("ShowSplash");
}

void ScriptedAds::ShowFloatIcon(float x, float y) {
    // Default stream formatting keeps whole numbers short: 10.0f gives "10", where std::to_string
    // would give "10.000000".
    std::ostringstream text;
    text << "ShowFloatIcon:" << x << "," << y;
    Note(text.str());
}

void ScriptedAds::HideFloatIcon() {
    Note("HideFloatIcon");
}

void ScriptedAds::SignIn() {
    Note("SignIn");
}

void ScriptedAds::SignOut() {
    Note("SignOut");
}

void ScriptedAds::Exit() {
    Note("Exit");
}

}  // namespace testing_support
