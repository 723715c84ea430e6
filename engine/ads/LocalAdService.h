#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdService.h"

namespace engine {

// How the stand-in answers rewarded videos (the --ads option).
enum class AdPolicy {
    Capped,  // as Watch, with full-screen cards paced as an ad network paces them
    Watch,   // every video is ready and watched to the end ("1")
    Skip,    // every video is ready and closed early ("0")
    None,    // no video is ever ready, nor any other advertisement
};
// "capped", "watch", "skip" or "none"; anything else throws std::invalid_argument
// saying so.
AdPolicy ParseAdPolicy(const std::string& text);
const char* AdPolicyName(AdPolicy policy);
// Whether a player under this policy sees videos to the end.
bool WatchesVideos(AdPolicy policy);

// How an ad network paces full-screen cards (interstitials and big natives) for one
// player under the capped policy: none until the player has found their feet, then
// never two close together, and a rest after each rewarded video.
struct CardPacing {
    double minGapSeconds = 180;
    double afterVideoSeconds = 60;
};

enum class AdKind { Rewarded, HiddenVideo, Interstitial, BigNative, Banner, Splash };

// A full-screen advertisement the stand-in was asked to show.
struct AdRequest {
    AdKind kind = AdKind::Rewarded;
    std::string placement;  // the rewarded video's placement; empty for the others
};

// The advertising service of builds without a real one: answers availability from its
// policy, counts what it was asked to show, and reports outcomes on the next Pump().
class LocalAdService : public AdService {
public:
    // Shows a card for a request and calls done once with the outcome code ("1" or
    // "0"; ignored for advertisements that are not videos), now or later.
    using Presenter =
        std::function<void(const AdRequest& request, std::function<void(std::string)> done)>;

    explicit LocalAdService(AdPolicy policy = AdPolicy::Watch);
    ~LocalAdService() override;

    void SetPolicy(AdPolicy policy) { policy_ = policy; }
    AdPolicy policy() const { return policy_; }
    // The stand-in offers no special video unless told to.
    void SetHiddenVideoAllowed(bool allowed) { hiddenVideoAllowed_ = allowed; }
    // Under the capped policy, no full-screen card until this answers true (the player
    // is past the first steps); without it, none is held back on that count.
    void SetCardGate(std::function<bool()> open) { cardGate_ = std::move(open); }
    void SetCardPacing(CardPacing pacing) { pacing_ = pacing; }
    // The service's clock: the seconds of play so far (AdServiceSlot adds each frame's).
    void AdvanceClock(double seconds) { clock_ += seconds; }
    double clock() const { return clock_; }
    // When each interstitial or big native was shown, on that clock.
    const std::vector<double>& cardTimes() const { return cardTimes_; }

    // With a presenter, videos under `watch` report what the presenter reports, and
    // every full-screen advertisement is handed to it; without one they finish at once.
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    int shownCount(AdKind kind) const;
    const std::string& lastPlacement() const { return lastPlacement_; }
    const std::string& lastBanner() const { return lastBanner_; }
    bool floatIconVisible() const { return floatIconVisible_; }
    bool signedIn() const { return signedIn_; }
    bool exitRequested() const { return exitRequested_; }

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
    void Pump() override;

private:
    struct Outbox;

    void ShowVideo(AdRequest request);
    void Present(AdRequest request);
    bool CardAllowed() const;
    void ShowCard(AdKind kind);

    AdPolicy policy_;
    bool hiddenVideoAllowed_ = false;
    Presenter presenter_;
    std::shared_ptr<Outbox> outbox_;  // shared with presenters' done callbacks
    int shown_[6] = {};
    std::string lastPlacement_;
    std::string lastBanner_;
    bool floatIconVisible_ = false;
    bool signedIn_ = false;
    bool exitRequested_ = false;
    std::function<bool()> cardGate_;
    CardPacing pacing_;
    double clock_ = 0;
    double lastVideoAt_ = -1;
    std::vector<double> cardTimes_;
};

}  // namespace engine
