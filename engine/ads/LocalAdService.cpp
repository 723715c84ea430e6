/*
 * Answers advertising requests locally under a policy, counting what is shown. Video and account
 * outcomes go into an outbox, and Pump later hands them to the listener. Both kinds of video run
 * through ShowVideo; interstitials and big natives run through ShowCard, which applies the same
 * CardAllowed test as their readiness queries. Pacing is measured on clock_, which moves only
 * through AdvanceClock.
 */
#include "engine/ads/LocalAdService.h"

#include <stdexcept>

namespace engine {

AdPolicy ParseAdPolicy(const std::string& text) {
    if (text == "capped")
        return AdPolicy::Capped;
    if (text == "watch")
        return AdPolicy::Watch;
    if (text == "skip")
        return AdPolicy::Skip;
    if (text == "none")
        return AdPolicy::None;
    throw std::invalid_argument("unknown ad policy \"" + text +
                                "\": expected capped, watch, skip or none");
}

const char* AdPolicyName(AdPolicy policy) {
    switch (policy) {
        case AdPolicy::Capped:
            return "capped";
        case AdPolicy::Watch:
            return "watch";
        case AdPolicy::Skip:
            return "skip";
        case AdPolicy::None:
            return "none";
    }
    // Reached only by a value outside the enum, since each named policy returns above.
    return "watch";
}

bool WatchesVideos(AdPolicy policy) {
    return policy == AdPolicy::Capped || policy == AdPolicy::Watch;
}

// Outcomes waiting for the next pump. Presenters' done callbacks hold it weakly, so a
// card that finishes after the service is gone reports nowhere.
struct LocalAdService::Outbox {
    enum class Type { Reward, SignIn, SignOut };
    struct Outcome {
        Type type;
        std::string code;
        bool ok = false;
    };
    std::vector<Outcome> waiting;
    // Kept apart from waiting so that a listener's new request cannot grow the list Pump is
    // walking.
    std::vector<Outcome> delivering;
};

LocalAdService::LocalAdService(AdPolicy policy)
    : policy_(policy), outbox_(std::make_shared<Outbox>()) {}

LocalAdService::~LocalAdService() = default;

int LocalAdService::shownCount(AdKind kind) const {
    // The enum value is the index, so shown_ needs a slot for each AdKind; adding a kind means
    // enlarging the array.
    return shown_[static_cast<int>(kind)];
}

bool LocalAdService::IsRewardReady() const {
    return policy_ != AdPolicy::None;
}

bool LocalAdService::IsHiddenVideoAllowed() const {
    return hiddenVideoAllowed_ && policy_ != AdPolicy::None;
}

bool LocalAdService::IsInterstitialReady() const {
    return CardAllowed();
}

bool LocalAdService::IsBigNativeReady() const {
    return CardAllowed();
}

// None refuses and Watch and Skip allow at once; only Capped goes on to the gate, the gap and the
// rest after a video. With the default pacing a card at clock 100 holds back the next until 280,
// and a video at 250 moves that to 310.
bool LocalAdService::CardAllowed() const {
    if (policy_ == AdPolicy::None) {
        return false;
    }
    if (policy_ != AdPolicy::Capped) {
        return true;
    }
    if (cardGate_ && !cardGate_()) {
        return false;
    }
    if (!cardTimes_.empty() && clock_ - cardTimes_.back() < pacing_.minGapSeconds) {
        return false;
    }
    // A negative lastVideoAt_ means no video has been shown yet, so there is no rest to wait out.
    return lastVideoAt_ < 0 || clock_ - lastVideoAt_ >= pacing_.afterVideoSeconds;
}

void LocalAdService::ShowRewarded(std::string placement) {
    // Recorded before the policy is checked, so it changes even under None, when no video follows.
    lastPlacement_ = placement;
    ShowVideo(AdRequest{AdKind::Rewarded, std::move(placement)});
}

void LocalAdService::ShowHiddenVideo() {
    if (IsHiddenVideoAllowed()) {
        ShowVideo(AdRequest{AdKind::HiddenVideo, {}});
    }
}

void LocalAdService::ShowVideo(AdRequest request) {
    if (!IsRewardReady()) {
        // Under None nothing is counted or queued, so the listener gets no result for this
        // request.
        return;
    }
    ++shown_[static_cast<int>(request.kind)];
    lastVideoAt_ = clock_;
    if (WatchesVideos(policy_) && presenter_) {
        std::weak_ptr<Outbox> outbox = outbox_;
        // Shared by all copies of the callback, so a second report through any copy is dropped and
        // one video gives at most one reward result.
        auto reported = std::make_shared<bool>(false);
        presenter_(request, [outbox, reported](std::string code) {
            auto box = outbox.lock();
            if (!box || *reported) {
                return;
            }
            *reported = true;
            box->waiting.push_back({Outbox::Type::Reward, std::move(code)});
        });
        return;
    }
    // Reached under Skip, with or without a presenter, and for watched videos when there is no
    // presenter to wait for.
    const char* code = WatchesVideos(policy_) ? "1" : "0";
    outbox_->waiting.push_back({Outbox::Type::Reward, code});
}

void LocalAdService::Present(AdRequest request) {
    ++shown_[static_cast<int>(request.kind)];
    if (presenter_) {
        presenter_(request, [](std::string) {});
    }
}

void LocalAdService::ShowInterstitial() {
    ShowCard(AdKind::Interstitial);
}

void LocalAdService::ShowBigNative() {
    ShowCard(AdKind::BigNative);
}

void LocalAdService::ShowCard(AdKind kind) {
    if (CardAllowed()) {
        // Noted before presenting, so under Capped a presenter that asks for another card at once
        // already meets the gap.
        cardTimes_.push_back(clock_);
        Present(AdRequest{kind, {}});
    }
}

void LocalAdService::ShowBanner(std::string id) {
    if (policy_ != AdPolicy::None) {
        ++shown_[static_cast<int>(AdKind::Banner)];
        lastBanner_ = std::move(id);
    }
}

void LocalAdService::ShowSplash() {
    if (policy_ != AdPolicy::None) {
        Present(AdRequest{AdKind::Splash, {}});
    }
}

void LocalAdService::ShowFloatIcon(float /*x*/, float /*y*/) {
    floatIconVisible_ = true;
}

void LocalAdService::HideFloatIcon() {
    floatIconVisible_ = false;
}

void LocalAdService::SignIn() {
    outbox_->waiting.push_back({Outbox::Type::SignIn, {}, true});
}

void LocalAdService::SignOut() {
    outbox_->waiting.push_back({Outbox::Type::SignOut, {}});
}

void LocalAdService::Exit() {
    exitRequested_ = true;
}

void LocalAdService::Pump() {
    // Outcomes raised while delivering (a listener asking for the next video) wait for
    // the next pump, so one pump never loops.
    Outbox& box = *outbox_;
    // The last pump left delivering empty, so the swap also empties waiting. A listener must not
    // call Pump itself, as a nested swap would exchange the list being walked.
    box.delivering.swap(box.waiting);
    for (const Outbox::Outcome& outcome : box.delivering) {
        if (outcome.type != Outbox::Type::Reward) {
            // The state changes on delivery rather than on request, and does so even when no
            // listener is set.
            signedIn_ = outcome.type == Outbox::Type::SignIn && outcome.ok;
        }
        // Read afresh for each outcome, because handling the previous one may have replaced or
        // cleared the listener.
        AdListener* target = listener();
        if (target == nullptr) {
            continue;
        }
        switch (outcome.type) {
            case Outbox::Type::Reward:
                target->OnRewardResult(outcome.code);
                break;
            case Outbox::Type::SignIn:
                target->OnSignIn(outcome.ok);
                break;
            case Outbox::Type::SignOut:
                target->OnSignOut();
                break;
        }
    }
    box.delivering.clear();
}

}  // namespace engine
