/*
 * Runs one set of purchase tests over six upgrade rows that belong to four different component
 * classes. Each builder function creates a pad or attendant, gives the tested row the same price
 * ladder through SetRow, and returns a LadderRig whose closures press the row and read its effect.
 * Cases() pairs the builders with their preference key and expected numbers, and LadderWorld
 * builds one case inside a fresh world and runs its first frame. The parameterized tests see only
 * the rig and the case, so a new row needs a builder and a table entry, not new tests.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "UpgradeFixtures.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/prefs/MemoryStore.h"
#include "game/people/LockerManager.h"
#include "game/people/ReceptionManager.h"
#include "game/stations/EquipamentFeels.h"
#include "game/stations/GymEquipment.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"
#include "game/upgrades/Attendent.h"
#include "game/upgrades/EquipamentLevel.h"
#include "game/upgrades/UpgradeLockers.h"
#include "game/upgrades/UpgradeReception.h"

namespace {

using testing_support::SoundHook;
using testing_support::TestWorld;
using upgrade_fixtures::Balls;
using upgrade_fixtures::Row;

// Every leveled row below starts here: price 100, step 50, levels 0 to 3, ball 0 next.
constexpr int kStartPrice = 100;
constexpr int kPriceStep = 50;
constexpr int kMaximum = 3;
// One ball more than a full climb colours, so an extra colouring shows.
constexpr int kBallCount = 5;

// One speed-type row of one pad, as a test presses and reads it.
struct LadderRig {
    // Both closures capture raw component pointers by value, so a rig is usable only while the
    // world that built it lives.
    std::function<void()> press;
    Row row;
    std::function<double()> effect;  // the value each level changes
};

// What one row is expected to do. The numbers must agree with what its builder configures, because
// the tests compute each expected effect as startEffect + level * effectPerLevel.
struct LadderCase {
    const char* name;
    // The full preference key, including the number the builder gives to the pad; the attendant
    // keys carry none.
    const char* counterKey;
    bool refusalHook;  // CannotBuyOn plays on a short wallet
    double startEffect;
    // Signed: negative where a level shortens a time, positive where it raises a payout, a walking
    // speed or a capacity.
    double effectPerLevel;
    std::function<LadderRig(TestWorld&)> build;
};

// Takes references to the component's own fields, which lets one ladder serve classes that name
// them differently. It must run before the object is activated, so that the first label already
// shows 100.
void SetRow(int& price, int& step, int& counter, int& maximum, int& ballIndex) {
    price = kStartPrice;
    step = kPriceStep;
    counter = 0;
    maximum = kMaximum;
    ballIndex = 0;
}

// An equipment whose upgrade graphics hold its pad; the pad's other row never completes.
EquipamentLevel* BuildEquipmentPad(TestWorld& world) {
    engine::SceneObject* equipment = world.CreateHidden("equipment");
    auto* station = equipment->AddComponent<GymEquipment>();
    station->purchasedPref = "Bench";
    station->valueMoneyDroped = 10;
    equipment->AddComponent<EquipamentFeels>();
    engine::SceneObject* graphics = world.CreateObject("upgrade graphics", &equipment->transform());
    station->upgradeGraphics = graphics;
    engine::SceneObject* object =
        upgrade_fixtures::BuildPadObject(world, "pad", &graphics->transform());
    object->SetActive(true);
    auto* pad = object->AddComponent<EquipamentLevel>();
    pad->secondsToFinish = 20;
    pad->timeToDecrease = 3;
    pad->moneyToIncreaseAfterBuy = 5;
    pad->indexGymEquipament = 1;
    // Both limits start out of reach, and SetRow then lowers the tested one to 3. If the other row
    // could complete too, the pad would be destroyed together with its graphics and the pointers
    // held by the rig would dangle.
    pad->qtdMaxOfSpeed = 100;
    pad->qtdMaxOfMM = 100;
    return pad;
}

// The panel is filled while the equipment is still hidden, and activation comes last.
LadderRig EquipmentSpeed(TestWorld& world) {
    EquipamentLevel* pad = BuildEquipmentPad(world);
    engine::SceneObject* panel = upgrade_fixtures::BuildPanel(world, "panel");
    const Row row = upgrade_fixtures::BuildRow(world, *panel, kBallCount);
    SetRow(pad->speedPrice, pad->valueToIncreaseAfterBuy, pad->qtdSpeed, pad->qtdMaxOfSpeed,
           pad->indexUpgradeBallSpeed);
    pad->CannotBuyOn = SoundHook("refused");
    pad->speedText = row.label;
    pad->speedButton = row.button;
    pad->speedUiBallsUpgradeParent = row.balls;
    // Two parents up from the pad, past the graphics, is the hidden equipment root.
    pad->gameObject().transform().parent()->parent()->gameObject().SetActive(true);
    return {[pad] { pad->BuySpeed(); }, row, [pad] { return pad->secondsToFinish; }};
}

LadderRig EquipmentMoreMoney(TestWorld& world) {
    EquipamentLevel* pad = BuildEquipmentPad(world);
    engine::SceneObject* panel = upgrade_fixtures::BuildPanel(world, "panel");
    const Row row = upgrade_fixtures::BuildRow(world, *panel, kBallCount);
    SetRow(pad->moreMoneyPrice, pad->valueToIncreaseAfterBuy, pad->qtdMoreMoney, pad->qtdMaxOfMM,
           pad->indexUpgradeBallMM);
    pad->CannotBuyOn = SoundHook("refused");
    pad->moreMoneyText = row.label;
    pad->mmButton = row.button;
    pad->moreMoneyUiBallsUpgradeParent = row.balls;
    pad->gameObject().transform().parent()->parent()->gameObject().SetActive(true);
    // No builder assigns gymEquipmentScript, so it is read only after the activation above has let
    // the pad find its station.
    GymEquipment* equipment = pad->gymEquipmentScript.get();
    return {[pad] { pad->BuyMoreMoney(); }, row,
            [equipment] { return equipment->valueMoneyDroped; }};
}

// The pad gets numbers but no pointer to the desk, which is reachable through the manager's list.
// The effect is read from the desk itself, proving that a purchase on the pad arrives there.
LadderRig ReceptionSpeed(TestWorld& world) {
    auto* dispatcher = world.CreateObject("ReceptionManager")->AddComponent<ReceptionManager>();
    // timeToUpgrade is not set in this builder, so the 5.0 in Cases() relies on the value the desk
    // is built with.
    ReceptionDesk* desk = upgrade_fixtures::BuildDesk(world, 1, 1, true);
    dispatcher->receptions.emplace_back(desk);
    engine::SceneObject* object = upgrade_fixtures::BuildPadObject(world, "pad");
    auto* pad = object->AddComponent<UpgradeReception>();
    pad->myNumber = 1;
    pad->timeToDecrease = 0.5f;
    pad->indexReceptionButton = 1;
    engine::SceneObject* panel = upgrade_fixtures::BuildPanel(world, "panel");
    const Row row = upgrade_fixtures::BuildRow(world, *panel, kBallCount);
    SetRow(pad->speedPrice, pad->valueToIncreaseAfterBuy, pad->qtdSpeed, pad->qtdMaxOfSpeed,
           pad->indexUpgradeBallSpeed);
    pad->CannotBuyOn = SoundHook("refused");
    pad->speedText = row.label;
    pad->speedButton = row.button;
    pad->speedUiBallsUpgradeParent = row.balls;
    object->SetActive(true);
    return {[pad] { pad->BuySpeed(); }, row, [desk] { return desk->timeToUpgrade; }};
}

// Same wiring as ReceptionSpeed, with a locker in place of the desk. The starting timeToFinish of
// 4.0 likewise comes from BuildLocker, so changing that fixture breaks this case.
LadderRig LockerSpeed(TestWorld& world) {
    auto* dispatcher = world.CreateObject("LockerManager")->AddComponent<LockerManager>();
    Locker* locker = upgrade_fixtures::BuildLocker(world, 1, 1, true);
    dispatcher->lockers.emplace_back(locker);
    engine::SceneObject* object = upgrade_fixtures::BuildPadObject(world, "pad");
    auto* pad = object->AddComponent<UpgradeLockers>();
    pad->myNumber = 1;
    pad->timeToDecrease = 0.5f;
    pad->indexLockerButton = 1;
    engine::SceneObject* panel = upgrade_fixtures::BuildPanel(world, "panel");
    const Row row = upgrade_fixtures::BuildRow(world, *panel, kBallCount);
    SetRow(pad->speedPrice, pad->valueToIncreaseAfterBuy, pad->qtdSpeed, pad->qtdMaxOfSpeed,
           pad->indexUpgradeBallSpeed);
    pad->CannotBuyOn = SoundHook("refused");
    pad->speedText = row.label;
    pad->speedButton = row.button;
    pad->speedUiBallsUpgradeParent = row.balls;
    object->SetActive(true);
    return {[pad] { pad->BuySpeed(); }, row, [locker] { return locker->timeToFinish; }};
}

// Returned hidden, so that each caller can set its row before activating it. No refusal sound is
// attached, which is why both attendant cases have refusalHook false.
Attendent* BuildAttendant(TestWorld& world) {
    engine::SceneObject* object = world.CreateHidden("attendant");
    auto* agent = object->AddComponent<engine::NavMeshAgent>();
    agent->speed = 3.5f;
    auto* attendant = object->AddComponent<Attendent>();
    attendant->agent = agent;
    // This is what one level adds to the agent's speed, not the speed itself: 3.5 becomes 4.0, 4.5
    // and 5.0.
    attendant->speed = 0.5f;
    attendant->maxQtdofPeopleAttendent = 2;
    // High limits for both rows; SetRow lowers only the tested one to 3.
    attendant->qtdMaxOfSpeed = 100;
    attendant->qtdMaxOfCapacity = 100;
    return attendant;
}

LadderRig AttendantSpeed(TestWorld& world) {
    Attendent* attendant = BuildAttendant(world);
    engine::SceneObject* panel = upgrade_fixtures::BuildPanel(world, "panel");
    const Row row = upgrade_fixtures::BuildRow(world, *panel, kBallCount);
    SetRow(attendant->speedPrice, attendant->valueToIncreaseAfterBuySpeed, attendant->qtdSpeed,
           attendant->qtdMaxOfSpeed, attendant->indexUpgradeBallSpeed);
    attendant->speedText = row.label;
    attendant->speedButton = row.button;
    attendant->speedUiBallsUpgradeParent = row.balls;
    attendant->gameObject().SetActive(true);
    // The effect is read from the navigation agent, since the attendant's own speed field holds
    // only the increment.
    const engine::NavMeshAgent* agent = attendant->agent.get();
    return {[attendant] { attendant->BuySpeed(); }, row, [agent] { return agent->speed; }};
}

// Capacity starts at the 2 set in BuildAttendant and grows by one person a level, reaching 5 at
// the third.
LadderRig AttendantCapacity(TestWorld& world) {
    Attendent* attendant = BuildAttendant(world);
    engine::SceneObject* panel = upgrade_fixtures::BuildPanel(world, "panel");
    const Row row = upgrade_fixtures::BuildRow(world, *panel, kBallCount);
    SetRow(attendant->capacityPrice, attendant->valueToIncreaseAfterBuyCapacity,
           attendant->qtdCapacity, attendant->qtdMaxOfCapacity,
           attendant->indexUpgradeBallCapacity);
    attendant->capacityText = row.label;
    attendant->capacityButton = row.button;
    attendant->capacityUiBallsUpgradeParent = row.balls;
    attendant->gameObject().SetActive(true);
    return {[attendant] { attendant->BuyCapacity(); }, row,
            [attendant] { return attendant->maxQtdofPeopleAttendent; }};
}

const std::vector<LadderCase>& Cases() {
    // A local static is built on the first call, so the table is ready even when the suite is
    // instantiated during static initialization. The replay test at the end picks LockerSpeed by
    // position, so insert new rows after it.
    static const std::vector<LadderCase> cases = {
        {"EquipmentSpeed", "GymSpeed 1", true, 20.0, -3.0, EquipmentSpeed},
        {"EquipmentMoreMoney", "GymMoney 1", true, 10.0, 5.0, EquipmentMoreMoney},
        {"ReceptionSpeed", "ReceptionSpeed 1", true, 5.0, -0.5, ReceptionSpeed},
        {"LockerSpeed", "LockerSpeed 1", true, 4.0, -0.5, LockerSpeed},
        {"AttendantSpeed", "AttendentSpeed", false, 3.5, 0.5, AttendantSpeed},
        {"AttendantCapacity", "AttendentCapacity", false, 2.0, 1.0, AttendantCapacity},
    };
    return cases;
}

// A world around one row, started, with the wallet set afterwards.
struct LadderWorld {
    explicit LadderWorld(const LadderCase& row, engine::PreferenceStore* store = nullptr)
        : world(Options(store)), feedback(world) {
        hub = upgrade_fixtures::BuildHub(world);
        // Hooked up before the row is built and the first frame runs, so a replay that played this
        // sound would be counted.
        hub.avatar.feels->OnUpgradeBought = SoundHook("upgraded");
        rig = row.build(world);
        // Saved levels are replayed by the end of this frame; the tests read labels and effects
        // straight after construction.
        world.Step(1, upgrade_fixtures::kStep);
    }
    static engine::World::Options Options(engine::PreferenceStore* store) {
        engine::World::Options options;
        options.prefs = store;
        return options;
    }

    // Has to precede feedback, which is constructed from it.
    TestWorld world;
    testing_support::RecordingFeedback feedback;
    upgrade_fixtures::Hub hub;
    LadderRig rig;
};

// Holds no state; it only carries the case, so every TEST_P below runs once for each entry of
// Cases().
class SpeedTypeRow : public ::testing::TestWithParam<LadderCase> {};

TEST_P(SpeedTypeRow, ClimbsThePriceLadderToItsLastLevel) {
    const LadderCase& row = GetParam();
    LadderWorld ladder(row);
    const Row& widgets = ladder.rig.row;
    EXPECT_EQ(widgets.label->text, "100");
    ladder.hub.SetWallet(1000);

    // Text after each purchase: the price of the next level, and the closing text once none is
    // left to sell.
    const std::vector<std::string> labels = {"150", "200", "已满级"};
    // The third purchase colours two balls, and the fifth stays blank to reveal a further one.
    const std::vector<std::string> balls = {"X....", "XX...", "XXXX."};
    for (int level = 1; level <= kMaximum; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ladder.rig.press();
        EXPECT_EQ(widgets.label->text, labels[level - 1]);
        EXPECT_EQ(Balls(widgets), balls[level - 1]);
        EXPECT_EQ(ladder.world.prefs().GetInt(row.counterKey), level);
        // The effects move in halves or whole numbers, which binary floating point holds exactly,
        // so the comparison works even for float fields. A step such as 0.3 would need a
        // tolerance.
        EXPECT_DOUBLE_EQ(ladder.rig.effect(), row.startEffect + level * row.effectPerLevel);
        EXPECT_EQ(widgets.button->interactable, level < kMaximum);
    }
    EXPECT_EQ(ladder.hub.wallet(), 1000 - (100 + 150 + 200));
    EXPECT_FALSE(ladder.hub.popupShown());
    EXPECT_EQ(ladder.feedback.Count("sound", "upgraded"), kMaximum) << "one per level bought";
}

TEST_P(SpeedTypeRow, AWalletOneShortShowsThePopupAndChangesNothing) {
    const LadderCase& row = GetParam();
    LadderWorld ladder(row);
    ladder.hub.SetWallet(kStartPrice - 1);

    ladder.rig.press();

    EXPECT_TRUE(ladder.hub.popupShown());
    // A row without the hook must stay silent, so it expects a count of 0 instead of being
    // skipped.
    EXPECT_EQ(ladder.feedback.Count("sound", "refused"), row.refusalHook ? 1 : 0);
    EXPECT_EQ(ladder.feedback.Count("sound", "upgraded"), 0);
    EXPECT_EQ(ladder.hub.wallet(), kStartPrice - 1);
    EXPECT_EQ(ladder.rig.row.label->text, "100");
    EXPECT_EQ(Balls(ladder.rig.row), ".....");
    // The key must be absent altogether; a stored 0 would also fail here.
    EXPECT_FALSE(ladder.world.prefs().HasKey(row.counterKey));
    EXPECT_DOUBLE_EQ(ladder.rig.effect(), row.startEffect);
}

// Covers the edge of the price check: a wallet of exactly 100 pays for a level priced at 100.
TEST_P(SpeedTypeRow, AnExactWalletBuysTheLevelAndEndsAtZero) {
    const LadderCase& row = GetParam();
    LadderWorld ladder(row);
    ladder.hub.SetWallet(kStartPrice);

    ladder.rig.press();

    EXPECT_EQ(ladder.hub.wallet(), 0);
    EXPECT_FALSE(ladder.hub.popupShown());
    EXPECT_EQ(ladder.feedback.Count("sound", "refused"), 0);
    EXPECT_EQ(ladder.rig.row.label->text, "150");
}

TEST_P(SpeedTypeRow, ARestartReplaysTheSavedLevelsWithoutPayment) {
    const LadderCase& row = GetParam();
    engine::MemoryStore store;
    store.SetInt(row.counterKey, 2);
    store.SetString("DoneTutorialMoney", "money");
    // The wallet is loaded from the store and SetWallet is not called, so the 500 checked below
    // shows that the replay was free. Paying for both levels would have left 500 - 100 - 150 =
    // 250.
    store.SetInt("Money", 500);
    LadderWorld ladder(row, &store);

    EXPECT_EQ(ladder.rig.row.label->text, "200");
    EXPECT_EQ(Balls(ladder.rig.row), "XX...");
    EXPECT_DOUBLE_EQ(ladder.rig.effect(), row.startEffect + 2 * row.effectPerLevel);
    EXPECT_TRUE(ladder.rig.row.button->interactable);
    EXPECT_EQ(ladder.hub.wallet(), 500);
    // Replaying must not count as buying, or the saved level would grow with each start.
    EXPECT_EQ(store.GetInt(row.counterKey), 2);
    EXPECT_EQ(ladder.feedback.Count("sound", "upgraded"), 0) << "a replay is silent";
}

// The case name becomes part of the test name, so it must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryRow, SpeedTypeRow, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The replay skips a level only once the counter has passed the maximum, so a saved count
// beyond the row plays one level more than the row sells, and no further.
TEST(LadderReplay, ASavedCountBeyondTheRowStopsOneLevelPastTheMaximum) {
    // Position 3 counts from zero; the assertion below stops the test if the table has been
    // reordered.
    const LadderCase& row = Cases()[3];
    ASSERT_STREQ(row.name, "LockerSpeed");
    engine::MemoryStore store;
    // Of the 7 saved levels 4 are played. The time drops from 4.0 to 4.0 - 4 * 0.5 = 2.0, and the
    // extra level colours the fifth ball, which a normal climb leaves blank.
    store.SetInt(row.counterKey, 7);
    LadderWorld ladder(row, &store);

    EXPECT_EQ(ladder.rig.row.label->text, "已满级");
    EXPECT_EQ(Balls(ladder.rig.row), "XXXXX");
    EXPECT_FALSE(ladder.rig.row.button->interactable);
    EXPECT_DOUBLE_EQ(ladder.rig.effect(), row.startEffect + 4 * row.effectPerLevel);
}

}  // namespace
