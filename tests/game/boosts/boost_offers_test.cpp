/*
 * Takes the boost manager through its offers, its collecting of bills and clients, and its
 * interstitial clock, with a scripted ad service behind it. An offer goes in steps: Show opens the
 * panel, Yes or No requests a video, and the boost is granted when Watched reports that video as
 * seen. GetMoney and GetNpc work on objects registered beforehand with AddMoney and AddNpc. The
 * tests move time with Step and RunFor, so the seconds each timer has seen are known.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "RecordingFeedback.h"
#include "ScriptedAds.h"
#include "TestWorld.h"
#include "engine/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boosts/PropManager.h"
#include "game/core/SavedKeys.h"
#include "game/money/MoneyCollectible.h"
#include "game/people/Client.h"
#include "game/people/ClientBehaviour.h"
#include "game/people/ClientFeels.h"
#include "game/stations/GymEquipment.h"

namespace {

using testing_support::RecordingFeedback;
using testing_support::ScriptedAds;
using testing_support::SoundHook;
using testing_support::TestWorld;

// Has to match the number under which Show offers the speed boost, or the speed tests would grant
// something else.
constexpr int kSpeedProp = 2;

// A boost manager with its offer panel, speed indicator and notice, beside an avatar
// whose wallet starts empty; the ad service answers only when the test says so.
class Boosts : public ::testing::Test {
protected:
    Boosts() {
        avatar_ = testing_support::BuildAvatar(world_);
        props_ = testing_support::BuildPropManager(world_);
        panel_ = Hidden("offer panel");
        speedIndicator_ = Hidden("speed indicator");
        props_->ui = panel_;
        props_->tipsText = world_.CreateObject("offer label")->AddComponent<engine::Text>();
        props_->SpeetProp = speedIndicator_;
        props_->SpeetPropImg = world_.CreateObject("speed fill")->AddComponent<engine::Image>();
        props_->Tips = Hidden("no video notice");
        // The manager's fields are all assigned by now, so whatever it does on its first frame
        // finds them set.
        world_.Step();
    }

    engine::SceneObject* Hidden(const char* name) { return world_.CreateHidden(name); }
    int Money() const { return avatar_.money->currentMoney; }
    void Watched() { ads_.Complete("1"); }

    // The world comes first because the script and the recorder are constructed from it. The
    // constructor's body runs after all three exist, so the avatar and manager are built with the
    // ad service in place.
    TestWorld world_;
    ScriptedAds ads_{world_};
    RecordingFeedback feedback_{world_};
    testing_support::Avatar avatar_;
    PropManager* props_ = nullptr;
    engine::SceneObject* panel_ = nullptr;
    engine::SceneObject* speedIndicator_ = nullptr;
};

// An equipment that never wakes, with the label of money waiting at it.
GymEquipment* EquipmentWithLabel(TestWorld& world, engine::Text*& label) {
    GymEquipment* gym = world.CreateHidden("equipment")->AddComponent<GymEquipment>();
    label = world.CreateObject("pending money")->AddComponent<engine::Text>();
    // Starts from a text other than "0", so that the reset can be seen.
    label->SetText("30");
    gym->_moneyToGetText = label;
    return gym;
}

// A stacked bill, asleep in its stack, registered with the boost manager.
engine::SceneObject* StackBill(TestWorld& world, PropManager& props, GymEquipment* gym, int value,
                               bool alreadyPicked = false) {
    engine::SceneObject* object = world.CreateHidden("bill");
    MoneyCollectible* bill = object->AddComponent<MoneyCollectible>();
    bill->gymEquipment = gym;
    bill->moneyToGive = value;
    // The flag is true while a bill may still be credited. A bill already picked up has it false
    // and must be cleared away without paying again.
    bill->runOnce = !alreadyPicked;
    props.AddMoney(object);
    return object;
}

TEST_F(Boosts, CollectAllCreditsEveryWaitingBillAndClearsTheEquipmentLabel) {
    engine::Text* label = nullptr;
    GymEquipment* gym = EquipmentWithLabel(world_, label);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    std::vector<engine::Ref<engine::SceneObject>> bills;
    for (int i = 0; i < 3; ++i) {
        bills.emplace_back(StackBill(world_, *props_, gym, 10));
    }

    props_->GetMoney();
    // Lets the destruction finish before the refs are looked at.
    world_.Step();
    EXPECT_EQ(Money(), 30);
    EXPECT_EQ(label->text, "0");
    EXPECT_TRUE(props_->moneyList.empty());
    for (const auto& bill : bills) {
        EXPECT_FALSE(bill);
    }
}

TEST_F(Boosts, CollectAllDoesNotCreditABillThatWasJustPickedUpAgain) {
    engine::Text* label = nullptr;
    GymEquipment* gym = EquipmentWithLabel(world_, label);
    engine::Ref<engine::SceneObject> picked(StackBill(world_, *props_, gym, 10, true));
    StackBill(world_, *props_, gym, 10);

    props_->GetMoney();
    world_.Step();
    // 10 and not 20: the picked bill is destroyed with the other but adds nothing.
    EXPECT_EQ(Money(), 10);
    EXPECT_FALSE(picked);
}

// A client on the equipment; its punch plays "punch".
Client* BuildClient(TestWorld& world) {
    // Hidden until the hub has its feels and client, so nothing wakes half connected.
    engine::SceneObject* object = world.CreateHidden("client");
    Client* client = object->AddComponent<Client>();
    ClientBehaviour* hub = object->AddComponent<ClientBehaviour>();
    ClientFeels* feels = object->AddComponent<ClientFeels>();
    feels->onPunch = SoundHook("punch");
    hub->clientFeels = feels;
    hub->client = client;
    object->SetActive(true);
    return client;
}

TEST_F(Boosts, ClearTheFieldPunchesEachTiredClientOnceAndLeavesAWorkingOne) {
    Client* tired = BuildClient(world_);
    Client* listedTwice = BuildClient(world_);
    Client* working = BuildClient(world_);
    props_->AddNpc(&tired->gameObject());
    props_->AddNpc(&listedTwice->gameObject());
    // Registered twice on purpose: a punch per entry would give three sounds instead of the two
    // expected below.
    props_->AddNpc(&listedTwice->gameObject());
    // This client is not passed to AddNpc, which is what marks it here as one to leave alone.
    engine::Ref<Client> stillWorking(working);

    props_->GetNpc();
    EXPECT_TRUE(tired->isDead());
    EXPECT_TRUE(listedTwice->isDead());
    EXPECT_EQ(feedback_.Count("sound", "punch"), 2);
    EXPECT_TRUE(props_->npcList.empty());
    world_.Step();
    ASSERT_TRUE(stillWorking);
    EXPECT_FALSE(working->isDead());
}

TEST_F(Boosts, NoOfferOpensBeforeAGymRoomIsBoughtWhileInterstitialsKeepComing) {
    // This one call was made during the fixture's setup.
    EXPECT_EQ(ads_.Count("ShowBanner:0"), 1);
    // 120 s hold two full cycles of 55 s, ending near 55 and 110, hence two interstitials.
    world_.RunFor(120.0);
    EXPECT_FALSE(props_->isShow);
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_EQ(ads_.Count("ShowInterstitial"), 2);

    // The 120 s before the purchase do not count towards the offer: 99 s after it the panel is
    // still closed, and at 100.1 s it is open.
    world_.prefs().SetInt(SavedKeys::kIsGym, 1);
    world_.RunFor(99.0);
    EXPECT_FALSE(props_->isShow);
    world_.RunFor(1.1);
    EXPECT_TRUE(props_->isShow);
    EXPECT_TRUE(panel_->activeSelf());
    EXPECT_EQ(props_->tipsText->text, props_->tips[props_->id]);

    // The clock stands still while the panel is open.
    world_.RunFor(150.0);
    // The timer went back to the start when the panel opened, and 150 s, more than a whole wait,
    // have not moved it.
    EXPECT_LT(props_->timer, 0.1f);
}

TEST_F(Boosts, TheInterstitialClockFiresOnTheFrameItReaches55AndRestartsFromZero) {
    // 55 s of 1/60 s frames is frame 3300, or the one after where the float sum falls
    // a hair short; from its restart at 0 the next cycle is as long again.
    props_->showInters = 0.0f;
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ads_.ClearCalls();
        int frame = 0;
        // The limit keeps a clock that does not fire from looping forever; such a run ends at 4000
        // and fails the upper bound.
        while (ads_.Count("ShowInterstitial") == 0 && frame < 4000) {
            world_.Step();
            ++frame;
        }
        EXPECT_GE(frame, 3300);
        EXPECT_LE(frame, 3301);
        // Compared exactly, because the restart drops any time beyond 55 s and does not carry it
        // over.
        EXPECT_EQ(props_->showInters, 0.0f);
    }
}

TEST_F(Boosts, ASecondSpeedBoostRestartsAt30SecondsAndTheEndReturnsExactlyTo1) {
    props_->Show(kSpeedProp);
    props_->Yes();
    EXPECT_TRUE(props_->isShow) << "the panel waits for the video";
    Watched();
    EXPECT_FLOAT_EQ(props_->speed, 1.3f);
    EXPECT_TRUE(speedIndicator_->activeSelf());
    EXPECT_FALSE(panel_->activeSelf());

    world_.RunFor(20.0);
    props_->Show(kSpeedProp);
    props_->Yes();
    Watched();
    // About 10 of the first 30 seconds were left. The second grant sets the timer to 30 and does
    // not add up to 40.
    EXPECT_FLOAT_EQ(props_->speetTimer, 30.0f);
    // Leaves about half a second, which the further 1.0 s below runs past.
    world_.RunFor(29.5);
    EXPECT_FLOAT_EQ(props_->speed, 1.3f);
    world_.RunFor(1.0);
    // Exact on purpose: a speed worked back by dividing by 1.3 could miss 1 through rounding.
    EXPECT_EQ(props_->speed, 1.0f);
    EXPECT_FALSE(speedIndicator_->activeSelf());
}

TEST_F(Boosts, DecliningClosesThePanelAtOnceAndTheSpecialVideoStillGrants) {
    props_->Show(kSpeedProp);
    props_->No();
    EXPECT_FALSE(props_->isShow);
    EXPECT_FALSE(panel_->activeSelf());
    // Declining still requests a video of its own, and the pending boost is granted if that one is
    // watched.
    EXPECT_EQ(ads_.Count("ShowHiddenVideo"), 1);

    Watched();
    EXPECT_FLOAT_EQ(props_->speed, 1.3f);
}

TEST_F(Boosts, DecliningWithoutTheSpecialVideoStillClosesThePanel) {
    ads_.SetHiddenVideoAllowed(false);
    props_->Show(kSpeedProp);
    // The panel has to close whether or not the service allows the hidden video.
    props_->No();
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_EQ(ads_.Count("ShowHiddenVideo"), 0);
}

TEST_F(Boosts, WithoutAVideoAcceptingShowsTheNoticeAndGrantsNothing) {
    engine::LogCapture log;
    ads_.SetRewardReady(false);
    props_->Show(kSpeedProp);
    props_->Yes();
    // Reports a watched video although none could be shown, to prove that the failed request left
    // no grant waiting.
    Watched();
    EXPECT_TRUE(props_->Tips->activeSelf());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "暂无广告提示"));
    EXPECT_TRUE(panel_->activeSelf());
    EXPECT_EQ(props_->speed, 1.0f);
}

TEST_F(Boosts, TheAddMoneyPopupPays500ForAWatchedVideoOnly) {
    engine::SceneObject* popup = world_.CreateObject("add money popup");
    props_->AddMoneyPup = popup;
    // Without an argument this is the paid offer, not the overload that registers a bill.
    props_->AddMoney();
    ads_.Complete("0");
    EXPECT_EQ(Money(), 0);
    EXPECT_TRUE(popup->activeSelf());

    // No new request is made: the closed video left the first one in place, so a later "1" still
    // pays.
    Watched();
    EXPECT_EQ(Money(), 500);
    EXPECT_FALSE(popup->activeSelf());
}

}  // namespace
