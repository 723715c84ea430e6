/*
 * Tests the two piles of money: the one a client lays beside gym equipment and the one the player
 * carries on the back. Stack wires a working client, its bag and an equipment with a label, then
 * lets world time produce the bills. Back calls the player bag's trigger handler directly, so no
 * physics contact is needed to add bills or clear them. Time advances in frames of one physics
 * step, which lets the tests check both when a bill appears or vanishes and where it lies.
 */
#include <vector>

#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/boosts/PropManager.h"
#include "game/money/ClientBag.h"
#include "game/money/MoneyCollectible.h"
#include "game/money/PlayerBag.h"
#include "game/people/Client.h"
#include "game/people/ClientBehaviour.h"
#include "game/presentation/RotateObject.h"
#include "game/stations/GymEquipment.h"

namespace {

using testing_support::TestWorld;

// Frames of exactly one physics step.
constexpr float kStep = 0.02f;
constexpr int kBillValue = 10;
const glm::vec3 kMoneyPoint{4.0f, 0.0f, 0.0f};
const glm::vec3 kStartOffset{0.0f, 0.1f, 0.0f};
const glm::vec3 kAway{30.0f, 0.0f, 30.0f};

// Adding 0.5 before the cast rounds to the nearest frame, so the small error in the float step
// cannot cost one: 3.0 seconds give 150 frames and 0.24 give 12.
int FramesFor(double seconds) {
    return static_cast<int>(seconds / kStep + 0.5);
}

// The target is absolute world time, so repeated calls do not add up rounding. The small tolerance
// avoids an extra frame when the summed time falls a hair short of the target.
void StepTo(TestWorld& world, double seconds) {
    while (world.time().time < seconds - 1e-9) {
        world.Step(1, kStep);
    }
}

// A bill that stays where it is laid and spins until the bag stops it.
engine::PrefabRef BillTemplate() {
    return engine::Prefab::FromCode("bill", [](engine::SceneObject& root) {
        auto* reach = root.AddComponent<engine::BoxCollider>();
        reach->isTrigger = true;
        reach->size = glm::vec3(0.2f);
        root.AddComponent<MoneyCollectible>()->timeBeforeSelfDestruct = 0.1f;
        root.world().CreateObject("spinner", &root.transform())->AddComponent<RotateObject>();
    });
}

struct Stack {
    Stack() {
        boosts = testing_support::BuildPropManager(world);
        engine::SceneObject* object = world.CreateObject("equipment");
        equipment = object->AddComponent<GymEquipment>();
        equipment->valueMoneyDroped = kBillValue;
        equipment->moneySpawnPoint = world.CreateObject("moneyPoint", &object->transform());
        equipment->moneySpawnPoint->transform().SetPosition(kMoneyPoint);
        label = world.CreateObject("moneyToGet")->AddComponent<engine::Text>();
        equipment->_moneyToGetText = label;
    }

    // A client at work on the equipment, laying `bills` bills a second apart.
    ClientBag* StartClient(int bills) {
        engine::SceneObject* object = world.CreateObject("figure");
        // Inactive while the hub, client and bag are added and linked, so none of them wakes half
        // wired. The equipment is claimed only after activation.
        object->SetActive(false);
        auto* hub = object->AddComponent<ClientBehaviour>();
        client = object->AddComponent<Client>();
        ClientBag* bag = object->AddComponent<ClientBag>();
        bag->prefabMoney = BillTemplate();
        bag->offSet = kStartOffset;
        bag->timeBetweenSpawn = 1.0f;
        bag->qtdOfMoneydrop = bills;
        hub->client = client;
        hub->clientBag = bag;
        object->SetActive(true);
        client->ClaimEquipment(equipment);
        return bag;
    }

    // Laid bills are children of the spawn point, so this finds them without asking the bag. The
    // tests rely on the first entry being the lowest bill and the last being the newest.
    std::vector<MoneyCollectible*> Bills() const {
        return equipment->moneySpawnPoint->GetComponentsInChildren<MoneyCollectible>();
    }

    TestWorld world;
    PropManager* boosts = nullptr;
    GymEquipment* equipment = nullptr;
    Client* client = nullptr;
    engine::Text* label = nullptr;
};

TEST(ClientBag, LaysOneBillPerIntervalEachHigherAndShowsTheRunningSum) {
    Stack stack;
    stack.StartClient(3);
    const char* const labels[] = {"10", "20", "30"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Looks 0.04 seconds, or two frames, before and after each whole second: still i bills
        // before it and i + 1 after it. This pins the interval without depending on the exact
        // frame.
        StepTo(stack.world, i + 0.96);
        ASSERT_EQ(stack.Bills().size(), static_cast<size_t>(i));
        StepTo(stack.world, i + 1.04);
        const std::vector<MoneyCollectible*> bills = stack.Bills();
        ASSERT_EQ(bills.size(), static_cast<size_t>(i + 1));

        const MoneyCollectible& bill = *bills.back();
        // Each bill lies 0.3 above the one before, starting from the bag's offset: for i = 2 the
        // height is 0 + 0.1 + 0.6 = 0.7.
        const glm::vec3 expected = kMoneyPoint + kStartOffset + glm::vec3(0.0f, 0.3f * i, 0.0f);
        EXPECT_NEAR(bill.transform().position().y, expected.y, 1e-4f);
        EXPECT_NEAR(bill.transform().position().x, expected.x, 1e-4f);
        EXPECT_EQ(bill.client.get(), stack.client);
        EXPECT_EQ(bill.gymEquipment.get(), stack.equipment);
        EXPECT_EQ(bill.moneyToGive, kBillValue);
        EXPECT_FALSE(bill.gameObject().GetComponentInChildren<RotateObject>()->enabled());
        EXPECT_EQ(stack.label->text, labels[i]);
        EXPECT_EQ(stack.boosts->moneyList.size(), static_cast<size_t>(i + 1));
    }
    // Three more seconds would be time for three more bills, so an unchanged count shows that the
    // client stops at its limit.
    stack.world.Step(FramesFor(3.0), kStep);
    EXPECT_EQ(stack.Bills().size(), 3u);
}

TEST(ClientBag, PickupRestartsTheRunningSum) {
    Stack stack;
    ClientBag* bag = stack.StartClient(4);
    testing_support::Avatar avatar = testing_support::BuildAvatar(stack.world);
    avatar.object->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.2f);
    avatar.object->transform().SetPosition(kAway);
    // After 3.5 seconds three of the four bills are down and the last is half a second away, which
    // leaves room to collect one in between.
    stack.world.Step(FramesFor(3.5), kStep);
    ASSERT_EQ(stack.label->text, "30");

    // The avatar's box and the bills' boxes are 0.2 high and the bills lie 0.3 apart, so standing
    // at the lowest one reaches that bill alone. That is why a single bill's value is credited at
    // the end.
    avatar.object->transform().SetPosition(stack.Bills().front()->transform().position());
    stack.world.Step(2, kStep);
    avatar.object->transform().SetPosition(kAway);
    EXPECT_EQ(stack.label->text, "0");
    EXPECT_EQ(bag->moneyAjust, 0);

    // The fourth bill falls in this second. The label reads 10 and not 40, because the sum starts
    // again from the pickup even though other bills still lie there.
    stack.world.Step(FramesFor(1.0), kStep);
    EXPECT_EQ(stack.label->text, "10");
    EXPECT_EQ(avatar.money->currentMoney, kBillValue);
}

// The back stack of an avatar standing away from everything; bills and equipment are
// handed to the bag as touches.
struct Back {
    Back() {
        engine::SceneObject* avatar = world.CreateObject("avatar");
        base = world.CreateObject("moneyBag", &avatar->transform());
        base->transform().SetPosition(glm::vec3(1.0f, 1.0f, 0.0f));
        bag = avatar->AddComponent<PlayerBag>();
        bag->moneyBag = base;
        bag->moneyPrefab = engine::Prefab::FromCode("backBill", [](engine::SceneObject&) {});

        touchedBill = world.CreateObject("bill");
        // The touched bill and equipment stay inactive: they only serve as the owners of the
        // colliders passed to the bag.
        touchedBill->SetActive(false);
        touchedBill->AddComponent<MoneyCollectible>();
        billReach = touchedBill->AddComponent<engine::BoxCollider>();
        touchedEquipment = world.CreateObject("equipment");
        touchedEquipment->SetActive(false);
        touchedEquipment->AddComponent<GymEquipment>();
        equipmentReach = touchedEquipment->AddComponent<engine::BoxCollider>();
    }
    // The same bill can be handed over again and again; each call makes the bag add one more bill
    // to the back.
    void TouchBill() { bag->OnTriggerEnter(*billReach); }
    void TouchEquipment() { bag->OnTriggerEnter(*equipmentReach); }

    TestWorld world;
    engine::SceneObject* base = nullptr;
    PlayerBag* bag = nullptr;
    engine::SceneObject* touchedBill = nullptr;
    engine::SceneObject* touchedEquipment = nullptr;
    engine::BoxCollider* billReach = nullptr;
    engine::BoxCollider* equipmentReach = nullptr;
};

TEST(PlayerBag, EquipmentClearsTheBackFromTheTopAndTheNextBillLandsAtTheBase) {
    Back back;
    for (int i = 0; i < 5; ++i) {
        back.TouchBill();
    }
    // Twelve frames give the new bills time to reach their places before their heights are
    // checked.
    back.world.Step(FramesFor(0.24), kStep);
    ASSERT_EQ(back.bag->moneys.size(), 5u);
    // Copies the references so that each bill can still be watched whatever clearing does to the
    // bag's own list.
    std::vector<engine::Ref<engine::SceneObject>> bills = back.bag->moneys;
    for (int i = 0; i < 5; ++i) {
        // Bills rise by 0.3 from the base at height 1.0, so the five lie at 1.0, 1.3, 1.6, 1.9 and
        // 2.2.
        EXPECT_NEAR(bills[i]->transform().position().y, 1.0f + 0.3f * i, 1e-4f);
        EXPECT_EQ(bills[i]->transform().parent(), &back.base->transform());
    }

    const double touchedAt = back.world.time().time;
    back.TouchEquipment();
    // A negative time means not gone yet, so only the first frame that finds a bill missing is
    // recorded.
    std::vector<double> goneAt(5, -1.0);
    for (int frame = 0; frame < 50; ++frame) {
        back.world.Step(1, kStep);
        for (int i = 0; i < 5; ++i) {
            if (!bills[i] && goneAt[i] < 0.0) {
                goneAt[i] = back.world.time().time - touchedAt;
            }
        }
    }
    // The top bill goes with the touch's frame, each one below a wait later.
    EXPECT_NEAR(goneAt[4], kStep, 1e-9);
    for (int i = 3; i > 0; --i) {
        SCOPED_TRACE(i);
        ASSERT_GE(goneAt[i], 0.0);
        const double gap = goneAt[i - 1] - goneAt[i];
        // A wait of 0.05 seconds can end only on a frame, and frames come every 0.02, so the gap
        // may overshoot by less than one frame. Three frames, about 0.06, fit the range.
        EXPECT_GE(gap, 0.05 - 1e-9);
        EXPECT_LT(gap, 0.05 + kStep);
    }

    back.TouchBill();
    back.world.Step(FramesFor(0.24), kStep);
    // The newest entry must be a live bill. Its height of 1.0 shows that stacking starts over at
    // the base; counting on from the five cleared bills would put it at 2.5.
    ASSERT_TRUE(back.bag->moneys.back());
    EXPECT_NEAR(back.bag->moneys.back()->transform().position().y, 1.0f, 1e-4f);
}

// A walk stops at the first bill already gone: what lies below it stays.
TEST(PlayerBag, ClearingStopsAtABillAlreadyGone) {
    Back back;
    for (int i = 0; i < 3; ++i) {
        back.TouchBill();
    }
    back.world.Step(FramesFor(0.24), kStep);
    std::vector<engine::Ref<engine::SceneObject>> bills = back.bag->moneys;
    ASSERT_EQ(bills.size(), 3u);
    // Removes the middle bill behind the bag's back and steps once so that it is really gone
    // before the clearing begins.
    back.world.Destroy(bills[1].get());
    back.world.Step(1, kStep);

    back.TouchEquipment();
    back.world.Step(FramesFor(0.5), kStep);
    // Clearing starts at index 2, removes that bill, meets the missing one at index 1 and ends
    // there, so index 0 survives a wait far longer than the gaps between removals.
    EXPECT_FALSE(bills[2]);
    EXPECT_TRUE(bills[0]);
}

}  // namespace
