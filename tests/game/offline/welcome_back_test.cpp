/*
 * Tests the welcome-back card by writing a save by hand, starting a small game on it and reading
 * the card, the wallet and the save. PrepareSave stands in for the previous run; Start then wires
 * the machines and the card, sets the clock and runs the first frames. The save lives outside
 * Start, so destroying one Start and building another on the same save acts as a kill and a
 * restart.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "ScriptedAds.h"
#include "TestWorld.h"
#include "engine/WallClock.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/MoneyText.h"
#include "game/core/SavedKeys.h"
#include "game/offline/WelcomeBack.h"
#include "game/stations/GroceryMachine.h"

namespace {

using testing_support::TestWorld;

constexpr int64_t kLastFrame = 1'000'000;
constexpr int kMoney = 100;
constexpr int kHour = 3600;
// Two machines of 10 every 5 s: 2 × 720 × 10 an hour.
constexpr int kPerHour = 14400;
constexpr float kVideoAnswerSeconds = 30.0f;

// A save with its last frame committed at kLastFrame, by default with the tutorial done
// and both grocery machines bought.
void BuyMachines(engine::MemoryStore& save) {
    // Indices 1 and 2 must match the indexGrocery values that Start gives its machines, or the
    // machines would not find themselves bought.
    for (int index = 1; index <= 2; ++index) {
        save.SetString(SavedKeys::IndexedKey(SavedKeys::kGroceryPrefix, index),
                       SavedKeys::kGroceryMarker);
    }
}

void PrepareSave(engine::MemoryStore& save, bool tutorialDone = true, bool machines = true) {
    // A finished tutorial is recorded under two keys, an int flag and a text marker, and the save
    // gets both or neither.
    if (tutorialDone) {
        save.SetInt(SavedKeys::kTutorialDone, 1);
        save.SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
    }
    save.SetInt(SavedKeys::kMoney, kMoney);
    // The clock is stored as decimal text, here "1000000", which is why a later test can damage it
    // with text that is no number.
    save.SetString(SavedKeys::kLastFrameClock, std::to_string(kLastFrame));
    if (machines) {
        BuyMachines(save);
    }
}

// One start of the game on a save kept across starts: the avatar's wallet, two grocery
// machines (bought when the save says so), and the welcome-back card, with the wall clock
// at `clock` when the game starts.
struct Start {
    // The world is built on the caller's save, and the ads are built on the world, so this order
    // is fixed by the order of the members below.
    Start(engine::MemoryStore& save, int64_t clock) : world(Options(save)), ads(world) {
        avatar = testing_support::BuildAvatar(world);
        for (int index = 1; index <= 2; ++index) {
            // Each object is created hidden and shown after its fields are set, so its component
            // never wakes with half of its setup.
            engine::SceneObject* object = world.CreateHidden("machine");
            auto* machine = object->AddComponent<GroceryMachine>();
            machine->indexGrocery = index;
            // 5 seconds and 10 per drop are the figures behind kPerHour; changing either one here
            // changes the expected pay throughout these tests.
            machine->timerStart = 5.0f;
            machine->valueToDrop = 10;
            object->SetActive(true);
        }
        engine::SceneObject* object = world.CreateHidden("welcome back");
        card = world.CreateObject("card", &object->transform());
        // The card starts hidden, so when a test finds it shown, WelcomeBack has shown it.
        card->SetActive(false);
        away = world.CreateObject("away", &card->transform())->AddComponent<engine::Text>();
        collect = world.CreateObject("collect", &card->transform())->AddComponent<engine::Button>();
        twice = world.CreateObject("twice", &card->transform())->AddComponent<engine::Button>();
        welcome = object->AddComponent<WelcomeBack>();
        welcome->card = card;
        welcome->awayText = away;
        welcome->collectButton = collect;
        welcome->doubleButton = twice;
        welcome->awayPattern = "away {0}";
        welcome->hoursPattern = "{0} h {1} min";
        welcome->minutesPattern = "{0} min";
        welcome->videoAnswerSeconds = kVideoAnswerSeconds;
        object->SetActive(true);
        // The clock is set before the first step, so the first frame already sees the time at
        // which the player returns.
        world.GetService<engine::WallClock>().Set(clock);
        // Tests read the card and the offer straight after construction, so both must be settled
        // within these two frames.
        world.Step(2);
    }

    // Static because it runs while `world` is still being initialised. The options keep a pointer
    // to the save, so the save must outlive the Start; each test declares it first.
    static engine::World::Options Options(engine::MemoryStore& save) {
        engine::World::Options options;
        options.prefs = &save;
        return options;
    }

    int money() const { return avatar.money->currentMoney; }
    bool cardShown() const { return card->activeSelf(); }

    // Must stay declared above `ads`: members are initialised in declaration order, and `ads` is
    // built from this world.
    TestWorld world;
    testing_support::ScriptedAds ads;
    testing_support::Avatar avatar;
    engine::SceneObject* card = nullptr;
    engine::Text* away = nullptr;
    engine::Button* collect = nullptr;
    engine::Button* twice = nullptr;
    WelcomeBack* welcome = nullptr;
};

struct AwayCase {
    const char* name;
    int64_t clockAtStart;
    int earned;  // 0: no card at all
};

class AwayTime : public ::testing::TestWithParam<AwayCase> {};

TEST_P(AwayTime, PaysTheMachinesForTheCountedTimeOnce) {
    engine::MemoryStore save;
    PrepareSave(save);
    Start start(save, GetParam().clockAtStart);

    EXPECT_EQ(start.welcome->earned(), GetParam().earned);
    EXPECT_EQ(start.cardShown(), GetParam().earned > 0);
    // The second press must add nothing. In the cases that earn 0 both presses happen with no card
    // open, and the wallet must stay at 100.
    start.welcome->Collect();
    start.welcome->Collect();
    EXPECT_EQ(start.money(), kMoney + GetParam().earned);
    EXPECT_FALSE(start.cardShown());
}

// The counted time stops at two hours, so two days pay 2 × 14400 = 28800. Sixty seconds hold 12
// periods of 5 s, and two machines of 10 then make 240. At 59 seconds there are 11 full periods,
// but time under a minute earns nothing, and neither does a clock behind the saved one.
INSTANTIATE_TEST_SUITE_P(
    WelcomeBack, AwayTime,
    ::testing::Values(AwayCase{"AnHour", kLastFrame + kHour, kPerHour},
                      AwayCase{"TwoHours", kLastFrame + 2 * kHour, 2 * kPerHour},
                      AwayCase{"TwoDaysPayTwoHours", kLastFrame + 48 * kHour, 2 * kPerHour},
                      AwayCase{"AClockFarForwardPaysTwoHours", INT64_MAX, 2 * kPerHour},
                      AwayCase{"AMinutePaysTwelvePeriodsEach", kLastFrame + 60, 240},
                      AwayCase{"UnderAMinutePaysNothing", kLastFrame + 59, 0},
                      AwayCase{"AClockSetBackPaysNothing", kLastFrame - kHour, 0},
                      AwayCase{"AClockAtTheEpochPaysNothing", 0, 0}),
    [](const ::testing::TestParamInfo<AwayCase>& info) { return std::string(info.param.name); });

TEST(WelcomeBack, NothingIsPaidBeforeTheTutorialIsDone) {
    engine::MemoryStore save;
    PrepareSave(save, /*tutorialDone=*/false);
    // Two hours with both machines bought would earn 28800, so the unfinished tutorial is what
    // holds the pay back.
    Start start(save, kLastFrame + 2 * kHour);
    EXPECT_FALSE(start.cardShown());
    EXPECT_EQ(start.welcome->earned(), 0);
    // The save must not hold the amount either, or a later start could still offer it.
    EXPECT_EQ(save.GetInt(SavedKeys::kAwayPendingMoney), 0);
}

// Time away with nothing to earn is not kept for later: machines bought afterwards do
// not collect pay for it.
TEST(WelcomeBack, WithoutAGroceryMachineNothingIsShownOrKept) {
    engine::MemoryStore save;
    PrepareSave(save, /*tutorialDone=*/true, /*machines=*/false);
    // Kept in a variable because the second start is measured from this moment, not from
    // kLastFrame.
    const int64_t firstStart = kLastFrame + 2 * kHour;
    {
        Start start(save, firstStart);
        EXPECT_FALSE(start.cardShown());
        EXPECT_EQ(start.welcome->earned(), 0);
    }
    // The seconds are checked too, since time kept here would turn into pay once machines are
    // bought.
    EXPECT_EQ(save.GetInt(SavedKeys::kAwayPendingSeconds), 0);
    BuyMachines(save);
    Start later(save, firstStart + kHour);
    // One hour has passed since the first start, which pays 14400. Had the earlier two hours been
    // kept, the two-hour limit would give 28800 instead.
    EXPECT_EQ(later.welcome->earned(), kPerHour);
}

TEST(WelcomeBack, TheCardSaysHowLongThePlayerWasAway) {
    struct Case {
        int64_t away;
        const char* text;
    };
    // 600 seconds have no full hour and use the minutes pattern; 5400 seconds split into 1 hour
    // and 30 minutes. After 48 hours the card names the two hours that are paid, not the real
    // absence.
    for (const Case& each : {Case{600, "away 10 min"}, Case{5400, "away 1 h 30 min"},
                             Case{48 * kHour, "away 2 h 0 min"}}) {
        engine::MemoryStore save;
        PrepareSave(save);
        Start start(save, kLastFrame + each.away);
        EXPECT_EQ(start.away->text, each.text) << each.away;
    }
}

// Collecting credits the wallet the usual way: label and save follow.
TEST(WelcomeBack, CollectingCreditsTheWalletItsLabelAndTheSave) {
    engine::MemoryStore save;
    PrepareSave(save);
    Start start(save, kLastFrame + kHour);
    start.welcome->Collect();
    EXPECT_EQ(start.avatar.moneyText->text, FormatMoney(kMoney + kPerHour));
    EXPECT_EQ(save.GetInt(SavedKeys::kMoney), kMoney + kPerHour);
    // The pending amount must be cleared along with the payment, or the next start would offer the
    // same money again.
    EXPECT_EQ(save.GetInt(SavedKeys::kAwayPendingMoney), 0);
}

// The three ways a requested video can end; the last one is settled by the time limit and not by a
// report.
enum class VideoEnd { Watched, Declined, NeverAnswered };

struct VideoCase {
    const char* name;
    VideoEnd end;
    // How many times the offer is paid in the end: 2 for a watched video, 1 otherwise.
    int multiplier;
};

class Video : public ::testing::TestWithParam<VideoCase> {};

TEST_P(Video, DoublesOnlyAWatchedVideoAndPaysOnce) {
    engine::MemoryStore save;
    PrepareSave(save);
    Start start(save, kLastFrame + kHour);
    // The press only requests the video. Until an answer comes, the card stays open, Collect is
    // blocked and the wallet is unchanged, so the offer can't be taken twice while waiting.
    start.welcome->CollectDouble();
    EXPECT_EQ(start.ads.Count("ShowRewarded:reward"), 1);
    EXPECT_TRUE(start.cardShown());
    EXPECT_FALSE(start.collect->interactable);
    EXPECT_EQ(start.money(), kMoney);
    switch (GetParam().end) {
        case VideoEnd::Watched:
            // The report carries its result as text: "1" pays double and "0" pays the plain offer.
            start.ads.Complete("1");
            break;
        case VideoEnd::Declined:
            start.ads.Complete("0");
            break;
        case VideoEnd::NeverAnswered:
            // Stops one second short of the 30-second limit to show that nothing is paid early;
            // the next 1.5 seconds carry the wait past it, to 30.5.
            start.world.RunFor(kVideoAnswerSeconds - 1.0f);
            EXPECT_EQ(start.money(), kMoney);
            start.world.RunFor(1.5);
            break;
    }
    // From a wallet of 100, a watched video leads to 28900 and the other two endings to 14500.
    EXPECT_EQ(start.money(), kMoney + GetParam().multiplier * kPerHour);
    EXPECT_FALSE(start.cardShown());
    // A late report or another press changes nothing.
    start.ads.Complete("1");
    start.welcome->Collect();
    // Runs through another full waiting time, so a timer left over from the request would have
    // fired and shown up in the wallet.
    start.world.RunFor(kVideoAnswerSeconds);
    EXPECT_EQ(start.money(), kMoney + GetParam().multiplier * kPerHour);
}

INSTANTIATE_TEST_SUITE_P(WelcomeBack, Video,
                         ::testing::Values(VideoCase{"Watched", VideoEnd::Watched, 2},
                                           VideoCase{"Declined", VideoEnd::Declined, 1},
                                           VideoCase{"NeverAnswered", VideoEnd::NeverAnswered, 1}),
                         [](const ::testing::TestParamInfo<VideoCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(WelcomeBack, WithoutAVideoTheCardStaysOpenForCollect) {
    engine::MemoryStore save;
    PrepareSave(save);
    Start start(save, kLastFrame + kHour);
    // Must come before the press, because this is the state in which CollectDouble finds no video
    // to show.
    start.ads.SetRewardReady(false);
    start.welcome->CollectDouble();
    EXPECT_TRUE(start.cardShown());
    // The double button stays usable, so the failed press neither uses up the offer nor locks the
    // card.
    EXPECT_TRUE(start.twice->interactable);
    start.welcome->Collect();
    EXPECT_EQ(start.money(), kMoney + kPerHour);
}

// Each start below is a game killed while the card is open: the offer is saved, not paid.
TEST(WelcomeBack, AGameKilledWithTheCardOpenShowsTheSameCardNextStart) {
    struct Case {
        const char* name;
        int64_t firstAway;
        int64_t thenAway;  // after the killed start's last frame
        int earned;
    };
    // Both absences are added up and then limited to two hours: one hour and one more give 7200
    // seconds, or 28800, while two and two still give 28800. A clock set back five hours adds
    // nothing and takes nothing away, so the first hour's 14400 remains.
    for (const Case& each : {Case{"restarted at once", 2 * kHour, 10, 2 * kPerHour},
                             Case{"restarted two hours later", 2 * kHour, 2 * kHour, 2 * kPerHour},
                             Case{"an hour, then another", kHour, kHour, 2 * kPerHour},
                             Case{"the clock set back meanwhile", kHour, -5 * kHour, kPerHour}}) {
        engine::MemoryStore save;
        PrepareSave(save);
        // Declared outside the block because the world that supplies the time is gone when the
        // next start needs it.
        int64_t killedAt = 0;
        {
            Start killed(save, kLastFrame + each.firstAway);
            // These 20 seconds pass with the card open and must not collect the offer by
            // themselves.
            killed.world.RunFor(20.0);
            killedAt = killed.world.GetService<engine::WallClock>().NowSeconds();
        }
        Start next(save, killedAt + each.thenAway);
        EXPECT_TRUE(next.cardShown()) << each.name;
        EXPECT_EQ(next.welcome->earned(), each.earned) << each.name;
        // The wallet still holds 100, so the earlier start saved the offer without paying it.
        EXPECT_EQ(next.money(), kMoney) << each.name;
    }
}

TEST(WelcomeBack, AGameKilledAfterCollectingDoesNotShowTheCardAgain) {
    engine::MemoryStore save;
    PrepareSave(save);
    {
        Start collected(save, kLastFrame + 2 * kHour);
        collected.welcome->Collect();
        // One more frame after collecting, so the game ends on a committed frame and not in the
        // middle of one.
        collected.world.Step();
    }
    // Thirty seconds away is under the one-minute minimum, so a card here could only come from an
    // offer that was not cleared.
    Start next(save, kLastFrame + 2 * kHour + 30);
    EXPECT_FALSE(next.cardShown());
    EXPECT_EQ(next.money(), kMoney + 2 * kPerHour);
}

// The clock is saved with every frame, so time spent playing never counts as time away.
TEST(WelcomeBack, TheClockIsSavedWithEveryFrame) {
    engine::MemoryStore save;
    PrepareSave(save);
    {
        Start playing(save, kLastFrame + 10);
        playing.world.RunFor(600.0);
        // 10 seconds away and 600 of play put the saved clock at kLastFrame + 610.
        EXPECT_EQ(save.GetString(SavedKeys::kLastFrameClock), std::to_string(kLastFrame + 610));
    }
    // This is 30 seconds after the last saved frame, too short for a card. Measured from
    // kLastFrame it would be 640 seconds, and a card would appear.
    Start next(save, kLastFrame + 640);
    EXPECT_FALSE(next.cardShown());
}

TEST(WelcomeBack, ADamagedClockInTheSavePaysNothing) {
    // The whole text must be a number that fits. Reading "12abc" as 12 would look like a very long
    // absence and pay two hours, and the last text is beyond the range of int64_t.
    for (const char* text : {"", "soon", "12abc", "99999999999999999999999"}) {
        engine::MemoryStore save;
        PrepareSave(save);
        save.SetString(SavedKeys::kLastFrameClock, text);
        Start start(save, kLastFrame + kHour);
        EXPECT_FALSE(start.cardShown()) << text;
        // The damaged value is replaced by the current clock within the first frames, so the next
        // absence is measured from a good one.
        EXPECT_EQ(save.GetString(SavedKeys::kLastFrameClock), std::to_string(kLastFrame + kHour));
    }
}

}  // namespace
