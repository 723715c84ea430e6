#pragma once

#include <string>

#include "engine/ads/AdService.h"

// An advertising service that passes every request on to another one. Recordings and
// replays stand between the game and the stand-in this way and change only the pump,
// through which the answers reach the game.
class ForwardingAds : public engine::AdService {
public:
    explicit ForwardingAds(engine::AdService& inner) : inner_(inner) {}

    bool IsRewardReady() const override { return inner_.IsRewardReady(); }
    bool IsHiddenVideoAllowed() const override { return inner_.IsHiddenVideoAllowed(); }
    bool IsInterstitialReady() const override { return inner_.IsInterstitialReady(); }
    bool IsBigNativeReady() const override { return inner_.IsBigNativeReady(); }
    void ShowRewarded(std::string placement) override { inner_.ShowRewarded(std::move(placement)); }
    void ShowHiddenVideo() override { inner_.ShowHiddenVideo(); }
    void ShowInterstitial() override { inner_.ShowInterstitial(); }
    void ShowBigNative() override { inner_.ShowBigNative(); }
    void ShowBanner(std::string id) override { inner_.ShowBanner(std::move(id)); }
    void ShowSplash() override { inner_.ShowSplash(); }
    void ShowFloatIcon(float x, float y) override { inner_.ShowFloatIcon(x, y); }
    void HideFloatIcon() override { inner_.HideFloatIcon(); }
    void SignIn() override { inner_.SignIn(); }
    void SignOut() override { inner_.SignOut(); }
    void Exit() override { inner_.Exit(); }

protected:
    engine::AdService& inner() { return inner_; }

private:
    engine::AdService& inner_;
};
