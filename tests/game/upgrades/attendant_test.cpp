/*
 * Checks the pad where the player hires an attendant, the two rows that upgrade the attendant, and
 * the trip it makes for a reception queue. Staff builds a world for each test, runs one frame so
 * the components start, then sets the player one level short with exactly the hiring price. Tests
 * move the avatar onto the pad or call the buy methods directly, step time in fixed frames, and
 * read the result from objects, recorded sounds and the preference store. Handing one store to two
 * worlds in turn plays the part of a restart.
 */
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "UpgradeFixtures.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/render/Animator.h"
#include "game/people/AllQueues.h"
#include "game/people/Qmanager.h"
#include "game/player/PlayerLevel.h"
#include "game/upgrades/Attendent.h"
#include "game/upgrades/AttendentManager.h"
#include "game/upgrades/UpgradeAttendent.h"

namespace {

using testing_support::SoundHook;
using testing_support::TestWorld;
using upgrade_fixtures::Balls;
using upgrade_fixtures::FramesFor;
using upgrade_fixtures::kStep;
using upgrade_fixtures::Row;

constexpr int kPrice = 300;
constexpr int kLevelNeeded = 3;
constexpr int kOpenDelay = 1;
const glm::vec3 kBase{0.0f, 0.0f, 0.0f};
// Twelve units from the base, so the limits of 1 and 2 units used by the trip test cannot confuse
// the two ends. The pad lies 8 units to the side, off the line between them.
const glm::vec3 kPost{0.0f, 0.0f, -12.0f};
const glm::vec3 kPadAt{8.0f, 0.0f, 0.0f};

// The attendant's pad beside the gym entrance, the attendant hidden at its base with a
// group of 2 and rows of two levels, and a reception queue of 2 on a flat floor.
struct Staff {
    // BuildPad uses the character, the row buttons and the attendant made by BuildAttendant, so it
    // has to run second.
    explicit Staff(engine::PreferenceStore* store = nullptr)
        : world(Options(store)), feedback(world) {
        // The top of the box is at height 0, like base and post, and reaches 30 units each way, so
        // the whole 12-unit trip lies inside it.
        world.GetService<engine::NavigationService>().Rebuild(
            {engine::NavBox{{-30.0f, -0.5f, -30.0f}, {30.0f, 0.0f, 30.0f}, true}});
        hub = upgrade_fixtures::BuildHub(world);
        world.CreateObject("AllQueues")->AddComponent<AllQueues>();
        manager = world.CreateObject("AttendentManager")->AddComponent<AttendentManager>();
        // The first 2 is the queue's id, the second its number of slots.
        reception = upgrade_fixtures::BuildQueue(world, 2, 2);
        BuildAttendant();
        BuildPad();
        world.Step(1, kStep);
        // Level 2 keeps the pad locked, since it asks for 3. Tests that hire call BuyAttendent
        // directly and do not need the panel to open.
        hub.avatar.level->currentLevel = kLevelNeeded - 1;
        hub.SetWallet(kPrice);
    }

    // Static because it runs in the initializer list, before the world it configures exists.
    static engine::World::Options Options(engine::PreferenceStore* store) {
        engine::World::Options options;
        options.prefs = store;
        return options;
    }

    engine::SceneObject* Marker(const std::string& name, const glm::vec3& at) {
        engine::SceneObject* marker = world.CreateObject(name);
        marker->transform().SetPosition(at);
        return marker;
    }

    void BuildAttendant() {
        // Stays hidden until hired; hired() reads exactly this flag.
        character = world.CreateHidden("attendant");
        character->transform().SetPosition(kBase);
        agent = character->AddComponent<engine::NavMeshAgent>();
        agent->speed = 3.5f;
        animator =
            world.CreateObject("body", &character->transform())->AddComponent<engine::Animator>();
        attendant = character->AddComponent<Attendent>();
        attendant->agent = agent;
        attendant->placeToReturn = Marker("entrance", kBase);
        attendant->streetPosition = Marker("post", kPost);
        attendant->maxQtdofPeopleAttendent = 2;
        // Gained with a speed level: after one purchase the tests expect 3.5 + 0.5 = 4.0 on the
        // agent.
        attendant->speed = 0.5f;
        // This local panel holds the attendant's rows and hides the member of the same name, which
        // BuildPad sets to the pad's own panel.
        engine::SceneObject* panel = upgrade_fixtures::BuildPanel(world, "attendant rows");
        // Three balls against a limit of two levels, so one purchase reads as "X.." in Balls.
        speed = upgrade_fixtures::BuildRow(world, *panel, 3);
        capacity = upgrade_fixtures::BuildRow(world, *panel, 3);
        // Hidden beforehand so the hiring test can tell that the purchase showed them.
        speed.button->gameObject().SetActive(false);
        capacity.button->gameObject().SetActive(false);
        attendant->speedText = speed.label;
        attendant->speedButton = speed.button;
        attendant->speedUiBallsUpgradeParent = speed.balls;
        attendant->qtdMaxOfSpeed = 2;
        attendant->speedPrice = 100;
        // One purchase takes the price from 100 to 150, the text the restarted world has to show.
        attendant->valueToIncreaseAfterBuySpeed = 50;
        attendant->capacityText = capacity.label;
        attendant->capacityButton = capacity.button;
        attendant->capacityUiBallsUpgradeParent = capacity.balls;
        attendant->qtdMaxOfCapacity = 2;
        attendant->capacityPrice = 100;
        attendant->valueToIncreaseAfterBuyCapacity = 50;
    }

    void BuildPad() {
        // Hidden until the end of this method, so the pad component starts with its fields already
        // set.
        padObject = upgrade_fixtures::BuildPadObject(world, "attendant pad");
        padObject->transform().SetPosition(kPadAt);
        pad = padObject->AddComponent<UpgradeAttendent>();
        panel = upgrade_fixtures::BuildPanel(world, "panel");
        // Hiring has no levels, so this row gets no balls.
        hire = upgrade_fixtures::BuildRow(world, *panel, 0);
        levelLabel = world.CreateObject("level")->AddComponent<engine::Text>();
        gated = world.CreateObject("gated");
        arrow = world.CreateObject("arrow");
        arrow->SetActive(false);
        pad->playerLevelNeeded = kLevelNeeded;
        pad->uiText = levelLabel;
        pad->_timeToOpen = kOpenDelay;
        pad->uiUpgrade = panel;
        pad->desactiveUntilLevel = gated;
        pad->arrowUiHolder = arrow;
        pad->attendentPriceText = hire.label;
        hire.label->gameObject().SetActive(false);
        pad->attendentPrice = kPrice;
        pad->attendentPrefab = character;
        pad->attendentButton = hire.button;
        pad->speedButton = speed.button;
        pad->capacityButton = capacity.button;
        pad->PlayerStepOn = SoundHook("step on");
        pad->CannotBuyOn = SoundHook("refused");
        // The link through which completing both rows can remove the pad.
        attendant->upgradeUIground = padObject;
        padObject->SetActive(true);
    }

    // The frame gives the pad a chance to notice the new level before the caller checks anything.
    void ReachLevel() {
        hub.avatar.level->currentLevel = kLevelNeeded;
        world.Step(1, kStep);
    }
    // The avatar is still on the pad afterwards. Another visit needs StepOff and a frame first, or
    // the pad feels no new entry.
    void Visit(double seconds) {
        hub.StandOn(*padObject);
        world.Step(FramesFor(seconds), kStep);
    }
    bool hired() const { return character->activeSelf(); }
    float DistanceTo(const glm::vec3& at) const {
        return glm::distance(character->transform().position(), at);
    }
    // Frames until `done`, at most `seconds` of them.
    template <class Done>
    bool StepUntil(Done done, double seconds) {
        // The condition is tested after each step, so one that already holds still costs a frame.
        // A limit of 10 seconds gives 500 tries.
        for (int i = 0; i < FramesFor(seconds); ++i) {
            world.Step(1, kStep);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    // Declared before feedback, which is constructed from it; members are destroyed in reverse, so
    // the world also outlives it.
    TestWorld world;
    testing_support::RecordingFeedback feedback;
    upgrade_fixtures::Hub hub;
    AttendentManager* manager = nullptr;
    Qmanager* reception = nullptr;
    engine::SceneObject* character = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* animator = nullptr;
    Attendent* attendant = nullptr;
    Row speed;
    Row capacity;
    // A Ref because the pad object is destroyed during one test: it then reads as false, where a
    // plain pointer would dangle.
    engine::Ref<engine::SceneObject> padObject;
    UpgradeAttendent* pad = nullptr;
    engine::SceneObject* panel = nullptr;
    Row hire;
    engine::Text* levelLabel = nullptr;
    engine::SceneObject* gated = nullptr;
    engine::SceneObject* arrow = nullptr;
};

TEST(AttendantPad, BelowItsLevelThePadOnlyRefusesAndOpensOnceTheLevelIsReached) {
    Staff staff;
    staff.world.Step(1, kStep);
    EXPECT_EQ(staff.levelLabel->text, "Lv 3");
    EXPECT_TRUE(staff.levelLabel->gameObject().activeSelf());
    EXPECT_FALSE(staff.gated->activeSelf());
    EXPECT_FALSE(staff.arrow->activeSelf());

    // Half a second longer than the delay, so a pad that ignored the level would have opened its
    // panel by now.
    staff.Visit(kOpenDelay + 0.5);
    EXPECT_EQ(staff.feedback.Count("sound", "step on"), 1);
    EXPECT_EQ(staff.feedback.Count("sound", "refused"), 1);
    EXPECT_FALSE(staff.panel->activeSelf());

    // Stepping off before ReachLevel runs its frame lets the pad feel the exit, which makes the
    // next Visit a new entry.
    staff.hub.StepOff();
    staff.ReachLevel();
    EXPECT_FALSE(staff.levelLabel->gameObject().activeSelf());
    EXPECT_TRUE(staff.arrow->activeSelf());
    EXPECT_TRUE(staff.gated->activeSelf());
    EXPECT_TRUE(staff.hire.label->gameObject().activeSelf());
    EXPECT_EQ(staff.hire.label->text, "300");

    staff.Visit(kOpenDelay + 0.1);
    EXPECT_TRUE(staff.panel->activeSelf());
    // Still the one refusal of the first visit; the second adds none.
    EXPECT_EQ(staff.feedback.Count("sound", "refused"), 1);
}

TEST(AttendantPad, HiringWithAnExactWalletShowsTheAttendantAndItsRowButtons) {
    // Lives outside the block so that it survives the first world and carries the purchases into
    // the second.
    engine::MemoryStore store;
    {
        Staff staff(&store);
        staff.pad->BuyAttendent();

        EXPECT_EQ(staff.hub.wallet(), 0);
        EXPECT_TRUE(staff.hired());
        EXPECT_EQ(staff.manager->Attendent(), staff.attendant);
        EXPECT_FALSE(staff.hire.button->gameObject().activeSelf());
        EXPECT_TRUE(staff.speed.button->gameObject().activeSelf());
        EXPECT_TRUE(staff.capacity.button->gameObject().activeSelf());
        EXPECT_TRUE(store.HasKey("BuyedAttendent"));

        staff.world.Step(1, kStep);
        EXPECT_EQ(staff.speed.label->text, "100");
        // Hiring emptied the wallet, so it gets exactly the price of the first speed level.
        staff.hub.SetWallet(100);
        staff.attendant->BuySpeed();
    }
    store.SetString("DoneTutorialMoney", "money");
    store.SetInt("Money", 50);
    // The constructor puts 300 into the wallet again after its first frame, so the balance is
    // checked in the store and not on the wallet.
    Staff restarted(&store);

    // No call to BuyAttendent here: the saved hire alone brings the attendant back within the
    // constructor's frame.
    EXPECT_TRUE(restarted.hired());
    EXPECT_EQ(restarted.manager->Attendent(), restarted.attendant);
    // The wallet restored 50 before the pad started; a paid hire would have saved less.
    EXPECT_EQ(store.GetInt("Money"), 50);
    EXPECT_EQ(restarted.speed.label->text, "150");
    EXPECT_EQ(Balls(restarted.speed), "X..");
    EXPECT_FLOAT_EQ(restarted.agent->speed, 4.0f);
}

TEST(AttendantPad, HiringWithAShortWalletOnlyShowsThePopup) {
    Staff staff;
    // 299 against a price of 300, the nearest amount that must fail.
    staff.hub.SetWallet(kPrice - 1);

    staff.pad->BuyAttendent();

    EXPECT_TRUE(staff.hub.popupShown());
    // Covers everything recorded since the world was built, so the refused purchase makes no sound
    // either.
    EXPECT_TRUE(staff.feedback.events().empty());
    EXPECT_FALSE(staff.hired());
    EXPECT_EQ(staff.hub.wallet(), kPrice - 1);
    EXPECT_FALSE(staff.world.prefs().HasKey("BuyedAttendent"));
    EXPECT_EQ(staff.manager->Attendent(), nullptr);
}

TEST(AttendantRows, ThePadObjectGoesFourTenthsOfASecondAfterBothRowsAreComplete) {
    Staff staff;
    staff.pad->BuyAttendent();
    staff.world.Step(1, kStep);
    staff.hub.SetWallet(10000);
    staff.attendant->BuySpeed();
    staff.attendant->BuySpeed();
    staff.attendant->BuyCapacity();
    // Three of the four levels are bought, which shows that one complete row is not enough to
    // remove the pad.
    EXPECT_TRUE(staff.padObject->activeSelf());

    staff.attendant->BuyCapacity();
    // The object is hidden at once but destroyed later. After 15 frames (0.3 seconds) the Ref
    // still holds; 10 more make 0.5 seconds, past the delay of 0.4.
    EXPECT_FALSE(staff.padObject->activeSelf());
    // From 2, one more for each of the two capacity levels.
    EXPECT_EQ(staff.attendant->maxQtdofPeopleAttendent, 4);
    staff.world.Step(FramesFor(0.3), kStep);
    EXPECT_TRUE(staff.padObject);
    staff.world.Step(FramesFor(0.2), kStep);
    EXPECT_FALSE(staff.padObject);
}

TEST(AttendantTrip, AFullGroupWaitsAtThePostUntilTheReceptionQueueHasRoom) {
    Staff staff;
    staff.pad->BuyAttendent();

    // A new trip starts at the base: out to the post, walking all the way.
    staff.world.Step(1, kStep);
    EXPECT_TRUE(staff.attendant->canRecruit);
    EXPECT_EQ(staff.attendant->qtdPeople, 0);
    // At 3.5 units a second the walk takes about 3.4 seconds, well within the limit of 10.
    ASSERT_TRUE(staff.StepUntil([&] { return staff.DistanceTo(kPost) < 2.0f; }, 10.0));
    EXPECT_TRUE(staff.animator->GetBool("IsWalking"));
    ASSERT_TRUE(staff.StepUntil([&] { return !staff.attendant->canRecruit; }, 5.0));

    // Two people have joined, but the reception queue is full.
    staff.attendant->qtdPeople = 2;
    // Both counts are set by hand, so the test needs no real customers walking about.
    staff.reception->currentSlots = staff.reception->slots;
    staff.world.Step(FramesFor(2.0), kStep);
    EXPECT_LT(staff.DistanceTo(kPost), 1.0f);
    EXPECT_FALSE(staff.attendant->canRecruit);
    EXPECT_FALSE(staff.animator->GetBool("IsWalking"));

    // A single free slot ends the wait, even for a group of two.
    staff.reception->currentSlots = staff.reception->slots - 1;
    // canRecruit turning true again marks the end of the round: the attendant is back at its base
    // and its group count is cleared.
    ASSERT_TRUE(staff.StepUntil([&] { return staff.attendant->canRecruit; }, 10.0));
    EXPECT_LT(staff.DistanceTo(kBase), 1.0f);
    EXPECT_EQ(staff.attendant->qtdPeople, 0);

    // And out again.
    staff.world.Step(FramesFor(1.0), kStep);
    EXPECT_GT(staff.DistanceTo(kBase), 1.0f);
}

}  // namespace
