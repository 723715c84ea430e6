/*
 * Tests PlayerMoney through everything a balance change touches: the amount, the label, the saved
 * preference and the counter's feedback hook. The Wallet fixture builds an avatar, lets it start
 * and clears the recorded feedback, so each test sees only its own calls. The WalletStart tests
 * build their own worlds, because they are about what the start itself reads: the saved balance
 * counts only if the tutorial marker exists by then, which makes the order of starts matter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "GameFixtures.h"
#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/MoneyText.h"
#include "game/core/SavedKeys.h"
#include "game/core/StartOrder.h"

namespace {

using testing_support::Avatar;
using testing_support::AvatarOptions;
using testing_support::BuildAvatar;
using testing_support::RecordingFeedback;
using testing_support::TestWorld;

// Stands in for the tutorial manager: writes the tutorial-done marker in its start.
class TutorialMarkerWriter : public engine::Component {
public:
    int priority = StartOrder::kTutorialManagerStart;

    // The priority is a field so that a test can change it before the first step runs the starts.
    int StartPriority() const override { return priority; }
    void Start() override {
        if (prefs().GetInt(SavedKeys::kTutorialDone) == 1) {
            prefs().SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
        }
    }
};

class Wallet : public ::testing::Test {
protected:
    // The wallet after its start, with the counter's hook recorded as "sound:money".
    PlayerMoney& StartWith(int balance) {
        avatar_ = BuildAvatar(world_, AvatarOptions{.startingMoney = balance});
        avatar_.moneyCounter->AddMoney = testing_support::SoundHook("money");
        world_.Step();
        // Drops whatever building and starting recorded, so HookCount() begins at zero for the
        // test's own calls.
        feedback_.Clear();
        return *avatar_.money;
    }
    int HookCount() const { return feedback_.Count("sound", "money"); }
    int Saved() { return prefs().GetInt(SavedKeys::kMoney); }
    engine::PreferenceStore& prefs() { return world_.prefs(); }
    const std::string& Label() const { return avatar_.moneyText->text; }

    TestWorld world_;
    RecordingFeedback feedback_{world_};
    Avatar avatar_;
};

TEST_F(Wallet, LosingMoneyAtZeroChangesNothingAtAll) {
    PlayerMoney& money = StartWith(0);
    // The label and the saved value are set to things the wallet would not write for a balance of
    // 0, so even a rewrite of the same balance would show.
    avatar_.moneyText->SetText("untouched");
    prefs().SetInt(SavedKeys::kMoney, 99);

    money.LoseMoney(10);
    EXPECT_EQ(money.currentMoney, 0);
    EXPECT_EQ(Label(), "untouched");
    EXPECT_EQ(Saved(), 99);
    EXPECT_EQ(HookCount(), 0);
}

TEST_F(Wallet, ADebitBeyondTheBalanceGoesNegativeOnceThenNothing) {
    PlayerMoney& money = StartWith(30);
    // The debit is judged by the balance before it, not by the result: 30 is above zero, so all 50
    // is taken and -20 remains. The next debit finds a balance at or below zero and does nothing.
    money.LoseMoney(50);
    EXPECT_EQ(money.currentMoney, -20);
    EXPECT_EQ(Label(), "-20");
    EXPECT_EQ(Saved(), -20);
    EXPECT_EQ(HookCount(), 1);

    money.LoseMoney(5);
    EXPECT_EQ(money.currentMoney, -20);
    EXPECT_EQ(HookCount(), 1);
}

TEST_F(Wallet, CreditingZeroStillShowsSavesAndFires) {
    PlayerMoney& money = StartWith(25);
    // Label and save are both made wrong first, so only a real refresh by AddMoney(0) can bring 25
    // back.
    avatar_.moneyText->SetText("");
    prefs().SetInt(SavedKeys::kMoney, 0);

    money.AddMoney(0);
    EXPECT_EQ(Label(), "25");
    EXPECT_EQ(Saved(), 25);
    EXPECT_EQ(HookCount(), 1);
}

struct BoundCase {
    const char* name;
    int balance;
    int added;  // through AddMoney
    int taken;  // then through LoseMoney
    int expected;
};

// Money never wraps round: at the ends of its range it stops, and is shown and saved there.
TEST_F(Wallet, TheBalanceStopsAtTheEndsOfItsRangeInsteadOfWrapping) {
    constexpr int kTop = std::numeric_limits<int>::max();
    constexpr int kBottom = std::numeric_limits<int>::min();
    // A plain int sum would overflow in several rows: 2147483620 + 30 passes the top by 3, and 10
    // minus the lowest int passes it too. Other rows stay just inside the range and must come out
    // exact, such as 1 - kTop. A zero in the taken column leaves the credited balance as it is.
    const BoundCase cases[] = {
        {"a bill beyond the top", 2147483620, 30, 0, kTop},
        {"the largest credit at the top", kTop, kTop, 0, kTop},
        {"the largest credit on a debt", -5, kTop, 0, kTop - 5},
        {"the smallest credit on a debt", -1, kBottom, 0, kBottom},
        {"the largest debit on a small balance", 0, 1, kTop, 1 - kTop},
        {"a negative debit at the top", kTop, 0, -1, kTop},
        {"the smallest debit", 10, 0, kBottom, kTop},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass builds another avatar in the same world, where the previous pass left its
        // saved balance. No tutorial marker is written here, so the new wallet still begins at
        // c.balance.
        PlayerMoney& money = StartWith(c.balance);
        money.AddMoney(c.added);
        money.LoseMoney(c.taken);
        EXPECT_EQ(money.currentMoney, c.expected);
        EXPECT_EQ(Label(), FormatMoney(c.expected));
        EXPECT_EQ(Saved(), c.expected);
    }
}

struct StartCase {
    const char* name;
    bool marker;
    int expected;
};

TEST(WalletStart, TheSavedBalanceReturnsOnlyOnceTheTutorialMarkerExists) {
    const StartCase cases[] = {
        {"stale balance without marker", false, 40},
        {"marker present", true, 500},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        world.prefs().SetInt(SavedKeys::kMoney, 500);
        if (c.marker) {
            world.prefs().SetString(SavedKeys::kDoneTutorialMoney, "money");
        }
        Avatar avatar = BuildAvatar(world, AvatarOptions{.startingMoney = 40});
        world.Step();
        EXPECT_EQ(avatar.money->currentMoney, c.expected);
        EXPECT_EQ(avatar.moneyText->text, std::to_string(c.expected));
        // Without the marker the start also overwrites the stale 500 with 40, so the old balance
        // is not left to come back later.
        EXPECT_EQ(world.prefs().GetInt(SavedKeys::kMoney), c.expected);
    }
}

struct OrderCase {
    const char* name;
    int writerPriority;
    int expected;
};

// The first run after the tutorial: the marker is written in the same frame of starts.
TEST(WalletStart, TheTutorialManagerStartsFirstSoTheFirstRunAfterTheTutorialKeepsTheBalance) {
    const OrderCase cases[] = {
        {"tutorial manager's priority", StartOrder::kTutorialManagerStart, 500},
        {"default priority, created after the wallet", StartOrder::kDefault, 40},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        world.prefs().SetInt(SavedKeys::kTutorialDone, 1);
        world.prefs().SetInt(SavedKeys::kMoney, 500);
        Avatar avatar = BuildAvatar(world, AvatarOptions{.startingMoney = 40});
        // The writer is created after the avatar, so only its priority can bring its Start ahead
        // of the wallet's.
        world.CreateObject("tutorial")->AddComponent<TutorialMarkerWriter>()->priority =
            c.writerPriority;
        world.Step();
        // The marker ends up written in both cases; what differs is whether the wallet's start
        // came before it.
        EXPECT_TRUE(world.prefs().HasKey(SavedKeys::kDoneTutorialMoney));
        EXPECT_EQ(avatar.money->currentMoney, c.expected);
    }
}

}  // namespace
