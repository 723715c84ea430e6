#pragma once

#include <string>
#include <vector>

#include "engine/ads/AdService.h"

namespace engine {
class World;
}

namespace testing_support {

// An advertising service a test drives by hand: it records every call, answers the
// availability questions as set, and reports outcomes only when the test says so.
// Built with a world, it is that world's ad service while it lives (declare it after
// the world).
class ScriptedAds : public engine::AdService {
public:
    ScriptedAds() = default;
    explicit ScriptedAds(engine::World& world);
    ~ScriptedAds() override;
    ScriptedAds(const ScriptedAds&) = delete;
    ScriptedAds& operator=(const ScriptedAds&) = delete;

    void SetRewardReady(bool ready) { rewardReady_ = ready; }
    void SetHiddenVideoAllowed(bool allowed) { hiddenVideoAllowed_ = allowed; }
    void SetInterstitialReady(bool ready) { interstitialReady_ = ready; }
    void SetBigNativeReady(bool ready) { bigNativeReady_ = ready; }

    // Report to the listener now, as the service does between frames.
    void Complete(const std::string& code);
    void FinishSignIn(bool ok);
    void FinishSignOut();

    // Every call in order: "IsRewardReady", "ShowRewarded:boost", "ShowBanner:0",
    // "ShowFloatIcon:10,20" (pumps are left out).
    const std::vector<std::string>& calls() const { return calls_; }
    int Count(const std::string& call) const;
    void ClearCalls() { calls_.clear(); }

    bool IsRewardReady() const override;
    bool IsHiddenVideoAllowed() const override;
    bool IsInterstitialReady() const override;
    bool IsBigNativeReady() const override;
    void ShowRewarded(std::string placement) override;
    void ShowHiddenVideo() override;
    void ShowInterstitial() override;
    void ShowBigNative() override;
    void ShowBanner(std::string id) override;
    void ShowSplash() override;
    void ShowFloatIcon(float x, float y) override;
    void HideFloatIcon() override;
    void SignIn() override;
    void SignOut() override;
    void Exit() override;
    void Pump() override {}

private:
    void Note(std::string call) const { calls_.push_back(std::move(call)); }

    mutable std::vector<std::string> calls_;
    bool rewardReady_ = true;
    bool hiddenVideoAllowed_ = true;
    bool interstitialReady_ = true;
    bool bigNativeReady_ = true;
    engine::World* world_ = nullptr;
};

}  // namespace testing_support
