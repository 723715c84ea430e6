/*
 * Checks how the boost manager keeps its lists of registered objects and how long its notice stays
 * up. Plain scene objects serve as both bills and clients, since the lists hold scene objects.
 */
#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "TestWorld.h"

namespace {

using engine::SceneObject;
using testing_support::TestWorld;

class BoostState : public ::testing::Test {
protected:
    TestWorld world_;
    // Built while the members are initialised, so it must stay below world_.
    PropManager& manager_ = *testing_support::BuildPropManager(world_);
    SceneObject* bill_ = world_.CreateObject("bill");
    SceneObject* other_ = world_.CreateObject("other");
};

TEST_F(BoostState, StartsWithEmptyRegistriesAndPlainSpeed) {
    EXPECT_EQ(PropManager::instance(), &manager_);
    EXPECT_EQ(manager_.speed, 1.0f);
    EXPECT_TRUE(manager_.moneyList.empty());
    EXPECT_TRUE(manager_.npcList.empty());
}

TEST_F(BoostState, RepeatsStayAndRemovalTakesOnlyTheFirstMatch) {
    manager_.AddMoney(bill_);
    manager_.AddMoney(other_);
    manager_.AddMoney(bill_);
    // The list is bill, other, bill; taking the first match leaves other, bill.
    manager_.RemoveMoney(bill_);
    ASSERT_EQ(manager_.moneyList.size(), 2u);
    EXPECT_EQ(manager_.moneyList[0].get(), other_);
    EXPECT_EQ(manager_.moneyList[1].get(), bill_);

    manager_.AddNpc(bill_);
    manager_.RemoveNpc(other_);
    EXPECT_EQ(manager_.npcList.size(), 1u) << "an unregistered object changes nothing";
}

TEST_F(BoostState, ADestroyedEntryIsNeverTakenForAnother) {
    manager_.AddNpc(bill_);
    world_.Destroy(bill_);
    world_.Step();
    // A reference to a destroyed object tests false, much as a null one does, yet removing null
    // must not take it for a match.
    manager_.RemoveNpc(nullptr);
    ASSERT_EQ(manager_.npcList.size(), 1u);
    EXPECT_FALSE(manager_.npcList[0]);
}

TEST_F(BoostState, TheNoVideoNoticeHidesAfterTwoSecondsAndRestartsWhenShownAgain) {
    manager_.Tips = world_.CreateHidden("tips");
    manager_.ShowTips();
    EXPECT_TRUE(manager_.Tips->activeSelf());

    world_.RunFor(1.5);
    manager_.ShowTips();
    // 3.4 s after the first notice but 1.9 s after the second, so only a restarted timer keeps it
    // visible.
    world_.RunFor(1.9);
    EXPECT_TRUE(manager_.Tips->activeSelf()) << "the second notice runs its own 2 seconds";
    world_.RunFor(0.2);
    EXPECT_FALSE(manager_.Tips->activeSelf());
}

}  // namespace
