/*
 * Passes the game's advertising and sign-in requests to the ad service of the current world,
 * looked up anew on each call, and does nothing when there is no world. Video and sign-in requests
 * first register this object as the service's listener; the reports then come back through
 * OnRewardResult, OnSignIn and OnSignOut. The stored actions and the sign-in flag belong to the
 * shared instance and not to a world, so they outlast a change of world.
 */
#include "game/boosts/MineSDKManager.h"

#include <utility>

#include "engine/Log.h"
#include "engine/ads/AdServiceSlot.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "game/boosts/PropManager.h"
#include "game/core/SavedKeys.h"
#include "game/player/PlayerFeels.h"

namespace {

// The only code the service reports for a video watched to the end.
constexpr char kWatched[] = "1";
constexpr int kLogoSignedIn = 100;
constexpr int kLogoSignedOut = 0;

engine::AdService* CurrentAdService() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? &world->GetService<engine::AdServiceSlot>().current() : nullptr;
}

// Sign-in state is written for the device's own launcher and flushed at once.
void RecordLogo(int value) {
    if (engine::World* world = engine::World::Current()) {
        world->prefs().SetInt(SavedKeys::kLogo, value);
        world->prefs().Flush();
    }
}

}  // namespace

MineSDKManager* MineSDKManager::Instance() {
    // Built on the first call and kept until the program exits. A stored action can therefore
    // outlive the scene object that asked for it, so actions should capture a Ref and test it, not
    // a raw pointer.
    static MineSDKManager instance;
    return &instance;
}

void MineSDKManager::ShowInters() {
    engine::AdService* service = CurrentAdService();
    if (service != nullptr && service->IsInterstitialReady()) {
        service->ShowInterstitial();
    }
}

void MineSDKManager::ShowBanner(const std::string& id) {
    if (engine::AdService* service = CurrentAdService()) {
        service->ShowBanner(id);
    }
}

bool MineSDKManager::ShowReward(Action action, Action notWatched) {
    engine::AdService* service = CurrentAdService();
    if (service == nullptr) {
        return false;
    }
    if (!service->IsRewardReady()) {
        if (PropManager* props = PropManager::instance()) {
            props->ShowTips();
        }
        engine::LogInfo("暂无广告提示");
        return false;
    }
    // Both actions are replaced together and only after the readiness check, so a refused request
    // leaves the earlier pair in place. They are stored before the video starts, so that any
    // report finds the new pair.
    rewardAction_ = std::move(action);
    notWatchedAction_ = std::move(notWatched);
    InstallHandler(*service);
    service->ShowRewarded("reward");
    return true;
}

void MineSDKManager::ShowBigNative() {
    engine::AdService* service = CurrentAdService();
    if (service != nullptr && service->IsBigNativeReady()) {
        service->ShowBigNative();
    }
}

void MineSDKManager::ShowHiddenVideo(Action action) {
    engine::AdService* service = CurrentAdService();
    if (service == nullptr || !service->IsHiddenVideoAllowed()) {
        return;
    }
    rewardAction_ = std::move(action);
    // Cleared so that closing this video early cannot run the fallback left by an earlier
    // ShowReward.
    notWatchedAction_ = nullptr;
    InstallHandler(*service);
    service->ShowHiddenVideo();
    engine::LogInfo("特殊激励视频播放");
}

void MineSDKManager::ShowSplash() {
    if (engine::AdService* service = CurrentAdService()) {
        service->ShowSplash();
    }
}

void MineSDKManager::ShowFloatIcon(float x, float y) {
    if (engine::AdService* service = CurrentAdService()) {
        service->ShowFloatIcon(x, y);
    }
}

void MineSDKManager::HidenFloatIcon() {
    if (engine::AdService* service = CurrentAdService()) {
        service->HideFloatIcon();
    }
}

void MineSDKManager::SignIn() {
    engine::AdService* service = CurrentAdService();
    if (service == nullptr || signedIn_) {
        return;
    }
    InstallHandler(*service);
    service->SignIn();
}

void MineSDKManager::InstallHandler(engine::AdService& service) {
    service.SetListener(this);
}

// The handler stays installed until the next request replaces the action, so each report
// of a watched video runs it again.
void MineSDKManager::OnRewardResult(const std::string& code) {
    // A copy, because the action may itself request another video and so overwrite the member
    // while it is still running. Every code other than "1" selects the not-watched action, which
    // may be empty.
    const Action action = code == kWatched ? rewardAction_ : notWatchedAction_;
    if (action) {
        action();
        if (PlayerFeels* feels = PlayerFeels::Current()) {
            feels->OnReward.Invoke();
        }
    }
}

void MineSDKManager::OnSignIn(bool ok) {
    signedIn_ = ok;
    if (ok) {
        engine::LogInfo("sign-in succeeded");
        RecordLogo(kLogoSignedIn);
    } else {
        // A failed attempt leaves the stored logo value as it was; only a success or a sign-out
        // writes it.
        engine::LogInfo("sign-in failed");
    }
}

void MineSDKManager::OnSignOut() {
    signedIn_ = false;
    engine::LogInfo("signed out");
    RecordLogo(kLogoSignedOut);
}
