/*
 * Turns the time since the last saved clock second into grocery payouts and offers them on a card.
 * Start loads any saved offer, tops it up and shows it; Collect pays at once, while CollectDouble
 * waits for a video callback or a timeout, and all of these end in Pay. The pending seconds and
 * money mirror two saved preferences and must change together, because the next top-up is computed
 * from the seconds.
 */
#include "game/offline/WelcomeBack.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/WallClock.h"
#include "engine/data/Data.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boosts/MineSDKManager.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"
#include "game/offline/AwayEarnings.h"
#include "game/stations/GroceryMachine.h"

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;

std::string Fill(std::string pattern, const char* slot, const std::string& value) {
    const std::string marker(slot);
    // The search resumes behind the inserted text, so a value that itself contains the marker is
    // not expanded again and the loop ends.
    for (size_t at = pattern.find(marker); at != std::string::npos;
         at = pattern.find(marker, at + value.size())) {
        pattern.replace(at, marker.size(), value);
    }
    return pattern;
}

}  // namespace

void WelcomeBack::Start() {
    engine::PreferenceStore& store = prefs();
    // A negative saved number counts as no offer.
    pendingSeconds_ = std::max(0, store.GetInt(SavedKeys::kAwayPendingSeconds));
    pendingMoney_ = std::max(0, store.GetInt(SavedKeys::kAwayPendingMoney));
    int64_t lastFrame = 0;
    const int64_t now = world().GetService<engine::WallClock>().NowSeconds();
    // Time away before the tutorial is done earns nothing, and neither does a clock text that
    // fails to parse.
    if (store.GetInt(SavedKeys::kTutorialDone) == 1 &&
        AwayEarnings::ParseSeconds(store.GetString(SavedKeys::kLastFrameClock), &lastFrame)) {
        const AwayEarnings::AwayRule rule{minAwaySeconds, maxAwaySeconds};
        AddAwayTime(AwayEarnings::CountedSeconds(lastFrame, now, rule));
    }
    // Must follow the read of kLastFrameClock above: it overwrites that value, and saving first
    // would make every absence zero.
    SaveFrameClock();
    if (pendingMoney_ > 0) {
        ShowCard();
    }
}

void WelcomeBack::LateUpdate() {
    SaveFrameClock();
}

// The second is written only when it changes, so most frames commit nothing for it.
void WelcomeBack::SaveFrameClock() {
    const int64_t now = world().GetService<engine::WallClock>().NowSeconds();
    // savedSecond_ starts at INT64_MIN, so the first call writes.
    if (now != savedSecond_) {
        savedSecond_ = now;
        prefs().SetString(SavedKeys::kLastFrameClock, std::to_string(now));
    }
}

// The machines as this session started them: bought ones only, at their scene payout
// (the grocery upgrades of earlier sessions are not kept).
int64_t WelcomeBack::PayoutsOver(int64_t seconds) const {
    std::vector<AwayEarnings::MachinePayout> machines;
    for (const auto& object : world().objects()) {
        for (const GroceryMachine* machine : object->GetComponents<GroceryMachine>()) {
            // A saved key's presence alone marks a machine as bought; its value is not read.
            if (machine->startBought || prefs().HasKey(machine->SavedKey())) {
                machines.push_back({machine->valueToDrop, machine->timerStart});
            }
        }
    }
    return AwayEarnings::PayoutsOver(machines, seconds);
}

// A card left uncollected keeps what it offered; a later absence tops it up to the most
// the time away may pay, counted as one stretch so that starting the game more often
// never pays more.
void WelcomeBack::AddAwayTime(int64_t seconds) {
    // With a maximum of 7200 and 5000 seconds pending, an absence of 4000 adds only 2200.
    const int64_t room = std::max<int64_t>(0, maxAwaySeconds - pendingSeconds_);
    const int64_t added = std::min(seconds, room);
    if (added <= 0) {
        return;
    }
    // Subtracting totals keeps part periods: with a period of 100 seconds, 150 pending and 60
    // added, the totals are 2 and 1 payouts, so one is gained, where 60 seconds alone would give
    // none.
    const int64_t gain = PayoutsOver(pendingSeconds_ + added) - PayoutsOver(pendingSeconds_);
    // A stretch that completes no further period leaves the offer and its seconds unchanged.
    if (gain <= 0) {
        return;
    }
    pendingSeconds_ += static_cast<int>(added);
    // The sum is taken in 64 bits and capped before narrowing, so it cannot wrap.
    pendingMoney_ = static_cast<int>(std::min<int64_t>(INT_MAX, pendingMoney_ + gain));
    prefs().SetInt(SavedKeys::kAwayPendingSeconds, pendingSeconds_);
    prefs().SetInt(SavedKeys::kAwayPendingMoney, pendingMoney_);
}

void WelcomeBack::ShowCard() {
    // Leftover seconds are dropped: 3900 seconds make 65 minutes, which the default hoursPattern
    // shows as 1:5.
    const int minutes = pendingSeconds_ / kSecondsPerMinute;
    const std::string away =
        minutes < kMinutesPerHour
            ? Fill(minutesPattern, "{0}", std::to_string(minutes))
            : Fill(Fill(hoursPattern, "{0}", std::to_string(minutes / kMinutesPerHour)), "{1}",
                   std::to_string(minutes % kMinutesPerHour));
    if (engine::Text* label = awayText.get()) {
        label->SetText(Fill(awayPattern, "{0}", away));
    }
    if (engine::Text* label = earnedText.get()) {
        label->SetText(Fill(earnedPattern, "{0}", std::to_string(pendingMoney_)));
    }
    if (engine::SceneObject* shown = card.get()) {
        shown->SetActive(true);
    }
    SetButtons(true);
    OnShow.Invoke();
}

void WelcomeBack::Collect() {
    Pay(1);
}

void WelcomeBack::CollectDouble() {
    if (!cardOpen() || waitingForVideo_) {
        return;
    }
    // Set before the request, so if a callback ran inside ShowReward, the flag Pay clears would
    // stay cleared.
    waitingForVideo_ = true;
    SetButtons(false);
    // The callbacks may come after this component is gone, so they hold a reference they can test
    // instead of a bare this.
    const engine::Ref<WelcomeBack> self(this);
    const bool requested = MineSDKManager::Instance()->ShowReward(
        [self] {
            if (WelcomeBack* card = self.get()) {
                card->Pay(card->videoMultiplier);
            }
        },
        [self] {
            if (WelcomeBack* card = self.get()) {
                card->Pay(1);
            }
        });
    if (!requested) {
        waitingForVideo_ = false;
        SetButtons(true);
        return;
    }
    StartRoutine(PayOnceIfUnanswered());
}

engine::Routine WelcomeBack::PayOnceIfUnanswered() {
    co_await engine::WaitRealSeconds{videoAnswerSeconds};
    // Pay clears the flag, so an answered video makes this a no-op; an answer after the timeout
    // finds the card closed.
    if (waitingForVideo_) {
        Pay(1);
    }
}

// The credit and the cleared offer are written in the same frame, so they are saved
// together or not at all.
void WelcomeBack::Pay(int multiplier) {
    PlayerMoney* wallet = PlayerBehaviour::CurrentWallet();
    // The first of button, callback and timeout to get here pays, and later ones stop because
    // paid_ is set. Without a wallet the offer stays saved.
    if (!cardOpen() || wallet == nullptr) {
        return;
    }
    const int64_t wanted = static_cast<int64_t>(pendingMoney_) * std::max(1, multiplier);
    // A wallet holding 2147483000 has room for 647 more. Treating a negative balance as 0 keeps
    // the room within an int.
    const int64_t room = static_cast<int64_t>(INT_MAX) - std::max(0, wallet->currentMoney);
    paidMoney_ = static_cast<int>(std::min(wanted, room));
    // pendingMoney_ keeps its value so earned() still reports the offer; paid_ is what closes the
    // card.
    paid_ = true;
    waitingForVideo_ = false;
    prefs().SetInt(SavedKeys::kAwayPendingSeconds, 0);
    prefs().SetInt(SavedKeys::kAwayPendingMoney, 0);
    wallet->AddMoney(paidMoney_);
    if (engine::SceneObject* shown = card.get()) {
        shown->SetActive(false);
    }
    OnCollect.Invoke();
}

void WelcomeBack::SetButtons(bool interactable) {
    for (const engine::Ref<engine::Button>& each : {collectButton, doubleButton}) {
        if (engine::Button* button = each.get()) {
            button->interactable = interactable;
        }
    }
}

PUMPWICK_COMPONENT(WelcomeBack, [](auto& c) {
    c.field("card", &WelcomeBack::card)
        .field("awayText", &WelcomeBack::awayText)
        .field("earnedText", &WelcomeBack::earnedText)
        .field("collectButton", &WelcomeBack::collectButton)
        .field("doubleButton", &WelcomeBack::doubleButton)
        .field("awayPattern", &WelcomeBack::awayPattern)
        .field("hoursPattern", &WelcomeBack::hoursPattern)
        .field("minutesPattern", &WelcomeBack::minutesPattern)
        .field("earnedPattern", &WelcomeBack::earnedPattern)
        .field("minAwaySeconds", &WelcomeBack::minAwaySeconds)
        .field("maxAwaySeconds", &WelcomeBack::maxAwaySeconds)
        .field("videoMultiplier", &WelcomeBack::videoMultiplier)
        .field("videoAnswerSeconds", &WelcomeBack::videoAnswerSeconds)
        .field("OnShow", &WelcomeBack::OnShow)
        .field("OnCollect", &WelcomeBack::OnCollect)
        .op("Collect", &WelcomeBack::Collect)
        .op("CollectDouble", &WelcomeBack::CollectDouble);
});
