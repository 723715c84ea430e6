#pragma once

#include <string>

namespace engine {

// What the game hears back from the advertising and account service. Calls arrive on
// the game's loop (from AdServiceSlot's pump), never inside the request that caused them.
class AdListener {
public:
    virtual ~AdListener() = default;
    // "1": the video was watched to the end; any other code (e.g. "0"): it was not.
    virtual void OnRewardResult(const std::string& code) = 0;
    virtual void OnSignIn(bool ok) = 0;
    virtual void OnSignOut() = 0;
};

// The advertising and account service as the game's wrapper sees it. Requests return at
// once; outcomes are queued and reach the listener when Pump() runs on the loop.
class AdService {
public:
    virtual ~AdService() = default;

    // One listener at a time; a new one replaces the old. Not owned: clear it
    // (SetListener(nullptr)) before the listener goes away.
    void SetListener(AdListener* listener) { listener_ = listener; }
    AdListener* listener() const { return listener_; }

    virtual bool IsRewardReady() const = 0;
    // The service's special video, offered only where the service allows it.
    virtual bool IsHiddenVideoAllowed() const = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual bool IsBigNativeReady() const = 0;

    // Videos report OnRewardResult later; the other requests expect no answer.
    virtual void ShowRewarded(std::string placement) = 0;
    virtual void ShowHiddenVideo() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowBigNative() = 0;
    virtual void ShowBanner(std::string id) = 0;
    virtual void ShowSplash() = 0;
    virtual void ShowFloatIcon(float x, float y) = 0;
    virtual void HideFloatIcon() = 0;

    // Report OnSignIn / OnSignOut later.
    virtual void SignIn() = 0;
    virtual void SignOut() = 0;
    // The device's back key: the service ends the application in its own way.
    virtual void Exit() = 0;

    // Delivers the outcomes queued so far to the listener (AdServiceSlot calls it a frame).
    virtual void Pump() = 0;

private:
    AdListener* listener_ = nullptr;
};

}  // namespace engine
