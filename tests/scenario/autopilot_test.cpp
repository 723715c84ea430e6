/*
 * Plays whole simulated games from a fresh save and judges them by what ends up in the preference
 * store. A Playthrough owns the session and the autopilot that acts on its world. Every simulated
 * frame runs in one order: the autopilot acts, the world advances, the joystick is sampled, and
 * then the stop condition is asked. The world clock runs on between calls, so one playthrough can
 * be taken from the tutorial to a later goal. The last test plays one seed twice and compares the
 * results.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/SavedKeys.h"
#include "game/guide/GymCatalog.h"
#include "game/player/Joystick_Inputs.h"
#include "sim/Autopilot.h"
#include "sim/GameSession.h"

namespace {

// The limits below are readings of the world clock in simulated seconds, not durations counted
// from a call.
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kTutorialLimit = 10 * 60.0;
constexpr double kFirstUpgradeLimit = 15 * 60.0;
constexpr double kDeterminismSeconds = 150.0;

// The gym from a fresh memory save, played by the autopilot frame by frame.
class Playthrough {
public:
    // The autopilot needs an opened world, so after a failed Open it stays null and autopilot()
    // must not be used. Callers check opened() first.
    explicit Playthrough(uint64_t seed) : session_(Options(seed)) {
        engine::SetLogEcho(false, true);
        opened_ = session_.Open(&error_);
        if (opened_) {
            autopilot_ = std::make_unique<Autopilot>(session_.world(), true);
        }
    }

    bool opened() const { return opened_; }
    const std::string& error() const { return error_; }
    engine::World& world() { return session_.world(); }
    engine::PreferenceStore& store() { return session_.store(); }
    const Autopilot& autopilot() const { return *autopilot_; }
    bool joystickMoved() const { return joystickMoved_; }

    // Plays until `done` holds or the clock reaches `limit`; returns the time it held.
    double PlayUntil(const std::function<bool()>& done, double limit) {
        // A condition that already holds still costs one frame, because it is asked after the
        // frame. With the clock already at the limit it isn't asked at all and the result is -1,
        // which is why callers test for more than 0.
        while (world().time().time < limit) {
            autopilot_->BeforeFrame();
            world().Frame(kFrame);
            NoteJoystick();
            if (done()) {
                return world().time().time;
            }
        }
        return -1.0;
    }

    double PlayUntilTutorialDone() {
        return PlayUntil([this] { return store().GetInt(SavedKeys::kTutorialDone) == 1; },
                         kTutorialLimit);
    }

private:
    static SessionOptions Options(uint64_t seed) {
        SessionOptions options;
        options.fresh = true;
        options.seed = seed;
        return options;
    }

    // Latches: one frame with a sideways push is enough, and later frames with the stick at rest
    // don't clear it. A push along y alone doesn't count.
    void NoteJoystick() {
        const engine::SceneObject* pad = world().FindWithTag("Joystick");
        const auto* joystick = pad != nullptr ? pad->GetComponent<Joystick_Inputs>() : nullptr;
        joystickMoved_ = joystickMoved_ || (joystick != nullptr && joystick->JoystickVec.x != 0.0f);
    }

    // Declared before the autopilot, so it is destroyed after it and the world outlives the
    // autopilot that was given it.
    GameSession session_;
    std::unique_ptr<Autopilot> autopilot_;
    bool opened_ = false;
    std::string error_;
    bool joystickMoved_ = false;
};

// Sums the levels the store holds now for the upgrade rows; a purchase shows as a rise between two
// calls.
int UpgradeLevelsBought(const Playthrough& play, engine::PreferenceStore& store) {
    int levels = 0;
    const GymCatalog& catalog = play.autopilot().catalog();
    for (const GymCatalog::Item& item : catalog.items()) {
        if (item.kind == GymCatalog::Kind::UpgradeRow) {
            levels += catalog.Read(item, store).level;
        }
    }
    return levels;
}

TEST(Autopilot, PlaysAFreshGymThroughTheTutorialByTheJoystick) {
    for (const uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Lives for one pass of the loop, so its world is gone before the next seed opens another.
        Playthrough play(seed);
        ASSERT_TRUE(play.opened()) << play.error();
        EXPECT_GT(play.PlayUntilTutorialDone(), 0.0)
            << "TutorialDone is not 1 after " << kTutorialLimit / 60 << " simulated minutes";
        EXPECT_TRUE(play.joystickMoved());
    }
}

TEST(Autopilot, BuysUpgradeLevelsWithTheButtonsOfTheOpenPanel) {
    Playthrough play(1);
    ASSERT_TRUE(play.opened()) << play.error();
    ASSERT_GT(play.PlayUntilTutorialDone(), 0.0);
    const int before = UpgradeLevelsBought(play, play.store());
    // The clock goes on from the tutorial: if that ended at 400 s, the 900 s limit leaves 500 s
    // for the purchase.
    const double boughtAt = play.PlayUntil(
        [&] { return UpgradeLevelsBought(play, play.store()) > before; }, kFirstUpgradeLimit);
    EXPECT_GT(boughtAt, 0.0) << "no upgrade level bought within " << kFirstUpgradeLimit / 60
                             << " simulated minutes";
    EXPECT_EQ(play.autopilot().directPresses(), 0)
        << "every row button must be reachable by the pointer";
}

// Only one world plays at a time: the game's singletons belong to the latest one.
struct Outcome {
    // Stays -1 if the session didn't open or the tutorial ran out of time.
    double tutorialDoneAt = -1.0;
    int money = 0;
    int level = 0;
    int upgradeLevels = 0;
};

Outcome PlayAWhile(uint64_t seed) {
    Playthrough play(seed);
    Outcome outcome;
    if (!play.opened()) {
        return outcome;
    }
    outcome.tutorialDoneAt = play.PlayUntilTutorialDone();
    // The condition never holds, so this plays on to 150 s on the clock. A tutorial that ended
    // later, say at 200 s, gets no further frame, and the figures are read right there.
    play.PlayUntil([] { return false; }, kDeterminismSeconds);
    outcome.money = play.store().GetInt(SavedKeys::kMoney);
    outcome.level = play.store().GetInt(SavedKeys::kLevel);
    outcome.upgradeLevels = UpgradeLevelsBought(play, play.store());
    return outcome;
}

TEST(Autopilot, PlaysTheSameGameForTheSameSeed) {
    const Outcome first = PlayAWhile(4);
    const Outcome second = PlayAWhile(4);
    // Without this check two failed runs would agree with each other, -1 against -1, and pass.
    ASSERT_GT(first.tutorialDoneAt, 0.0);
    EXPECT_EQ(first.tutorialDoneAt, second.tutorialDoneAt);
    EXPECT_EQ(first.money, second.money);
    EXPECT_EQ(first.level, second.level);
    EXPECT_EQ(first.upgradeLevels, second.upgradeLevels);
}

}  // namespace
