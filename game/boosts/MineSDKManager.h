#pragma once

#include <functional>
#include <string>

#include "engine/ads/AdService.h"

// The game's one door to the advertising and account service of the current world.
// It is made on first use and never placed in a scene. The service keeps one reward
// handler; this wrapper is it, holding the action of the latest video request, so a
// newer request replaces the action of an older one.
class MineSDKManager : private engine::AdListener {
public:
    using Action = std::function<void()>;
    // The one banner the game shows.
    static constexpr char kBannerId[] = "0";

    static MineSDKManager* Instance();

    // Requests an interstitial; dropped when the service has none to show.
    void ShowInters();
    void ShowBanner(const std::string& id);
    // Runs action for every report of a video watched to the end, and notWatched (when
    // given) for every report of one closed early. Without a video to show it puts up
    // the no-video notice instead, neither runs, and it returns false.
    bool ShowReward(Action action, Action notWatched = {});
    // Dropped when the service has no big native advertisement to show.
    void ShowBigNative();
    // The service's special video, only where the service allows it; action as above.
    void ShowHiddenVideo(Action action);
    void ShowSplash();
    void ShowFloatIcon(float x, float y);
    void HidenFloatIcon();
    // Asks the service to sign the user in, unless already signed in.
    void SignIn();

    bool signedIn() const { return signedIn_; }

private:
    void InstallHandler(engine::AdService& service);
    void OnRewardResult(const std::string& code) override;
    void OnSignIn(bool ok) override;
    void OnSignOut() override;

    Action rewardAction_;
    Action notWatchedAction_;
    bool signedIn_ = false;
};
