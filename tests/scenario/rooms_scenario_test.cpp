/*
 * Buys the rooms of a miniature gym bill by bill, takes one client from reception through the
 * locker, and stops with a pad partly paid. A second world is then built by the same function on
 * the same preference store, and must come up with the rooms, the dispatchers and the open payment
 * as they were left. The store is the only game state passed from one world to the other, so
 * whatever the second one knows has been saved by the first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../game/stations/StationFixtures.h"
#include "ScriptedAds.h"
#include "TestWorld.h"
#include "engine/prefs/MemoryStore.h"
#include "game/core/SavedKeys.h"
#include "game/stations/NewRoomGym.h"
#include "game/stations/NewRoomLocker.h"
#include "game/stations/NewRoomReception.h"

namespace {

using namespace station_fixtures;
using testing_support::Avatar;
using testing_support::ScriptedAds;
using testing_support::TestWorld;

// Doesn't divide the reception price of 100, so the last payment there is a partial bill; the
// prices 60 and 30 come out even.
constexpr int kBill = 30;

// The gym's growth in miniature: a reception, a locker and a gym room behind their pads,
// a second reception pad for later, and the three queues.
struct MiniGym {
    Dispatchers dispatchers;
    Avatar avatar;
    Pad receptionPad;
    Pad lockerPad;
    Pad gymPad;
    Pad secondReceptionPad;
    Desk desk;
    Locker* locker = nullptr;
};

// Puts `room`'s activation component in place; the room stays hidden until its pad is bought.
template <class Activation>
engine::SceneObject* Furnish(engine::World& world, const Pad& pad, const char* holderName,
                             engine::Ref<engine::SceneObject> Activation::*holder) {
    // The holder becomes a child of the room, so stations built under it belong to the room. The
    // member pointer tells which field of the activation component receives it, and lets the
    // compiler deduce the component type.
    Activation* activation = pad.room->AddComponent<Activation>();
    engine::SceneObject* stations = world.CreateObject(holderName, &pad.room->transform());
    activation->*holder = stations;
    return stations;
}

MiniGym BuildMiniGym(TestWorld& world, const engine::PrefabRef& bill) {
    MiniGym gym;
    gym.dispatchers = BuildDispatchers(world);
    // These are the numbers the client's myNumber goes through in the test: 2 for reception, 3 for
    // the locker queue, 4 once it has changed.
    for (int id = 2; id <= 4; ++id) {
        BuildQueue(world, id, 5);
    }
    gym.avatar = BuildPayingAvatar(world, 0, bill);

    PadSetup setup;
    setup.isReception = true;
    setup.leftSide = true;
    setup.position = glm::vec3(-10.0f, 0.0f, 0.0f);
    gym.receptionPad = BuildPad(world, setup, bill);
    engine::SceneObject* desks =
        Furnish(world, gym.receptionPad, "desks", &NewRoomReception::receptionDesksParent);
    DeskSetup deskSetup;
    deskSetup.timeToUpgrade = 2.0f;
    gym.desk = BuildDesk(world, deskSetup, &desks->transform());

    // Starts from defaults again, so the reception and left-side flags of the previous pad don't
    // carry over.
    setup = PadSetup();
    setup.price = 60;
    setup.isLocker = true;
    setup.position = glm::vec3(-20.0f, 0.0f, 0.0f);
    gym.lockerPad = BuildPad(world, setup, bill);
    engine::SceneObject* lockers =
        Furnish(world, gym.lockerPad, "lockers", &NewRoomLocker::lockersParent);
    LockerSetup lockerSetup;
    lockerSetup.timeToFinish = 2.0f;
    gym.locker = BuildLocker(world, lockerSetup, &lockers->transform());

    setup = PadSetup();
    setup.price = 30;
    setup.isGym = true;
    setup.position = glm::vec3(-30.0f, 0.0f, 0.0f);
    gym.gymPad = BuildPad(world, setup, bill);
    // The holder stays empty: the test checks that the gym opens, not any equipment in it.
    Furnish(world, gym.gymPad, "equipment", &NewRoomGym::gymEquipParent);

    setup = PadSetup();
    setup.isReception = true;
    setup.position = glm::vec3(-40.0f, 0.0f, 0.0f);
    // Not furnished, as this pad is there for its payment and its saved count.
    gym.secondReceptionPad = BuildPad(world, setup, bill);

    // Lets the new components run a frame before the caller looks. After the restart the test
    // reads rooms and prices straight away and relies on this step.
    world.Step(1, kStep);
    return gym;
}

// Stands on the pad until its room shows; returns the bills paid.
std::vector<int> Buy(TestWorld& world, const MiniGym& gym, const Pad& pad) {
    std::vector<int> bills;
    StandOn(gym.avatar, pad);
    // Gives up after 500 steps without reporting it; the caller notices by comparing the bills. A
    // room already shown gives an empty list.
    for (int step = 0; step < 500 && !pad.room->activeSelf(); ++step) {
        const int before = gym.avatar.money->currentMoney;
        world.Step(1, kStep);
        if (gym.avatar.money->currentMoney != before) {
            // One entry per step in which the wallet changed, so two bills taken in the same step
            // would appear as their sum.
            bills.push_back(before - gym.avatar.money->currentMoney);
        }
    }
    // The extra step lets the world run once with the avatar off the pad before the next purchase.
    StepOff(gym.avatar);
    world.Step(1, kStep);
    return bills;
}

template <class Station>
bool Holds(const std::vector<engine::Ref<Station>>& list, const Station* station) {
    for (const engine::Ref<Station>& each : list) {
        // Compares addresses, so `station` must not be null: an empty reference in the list would
        // match it.
        if (each.get() == station) {
            return true;
        }
    }
    return false;
}

void RunUntil(TestWorld& world, const std::function<bool()>& done, double limit = 20.0) {
    const double end = world.time().time + limit;
    // The condition is tested before the first step, and the limit is in world seconds. Running
    // out of time isn't reported, so callers check the condition again afterwards.
    while (!done() && world.time().time < end) {
        world.Step(1, kStep);
    }
}

TEST(RoomsScenario, RoomsBoughtBillByBillCarryAClientThroughAndSurviveARestart) {
    // Lives outside the block below, because both worlds use it through options.prefs.
    engine::MemoryStore store;
    store.SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
    // The three rooms cost 100 + 60 + 30 = 190, which leaves 110 for the second reception pad.
    store.SetInt(SavedKeys::kMoney, 300);
    const engine::PrefabRef bill = BillTemplate(kBill);
    TestWorld::Options options;
    options.prefs = &store;
    {
        TestWorld world(options);
        ScriptedAds ads(world);
        MiniGym gym = BuildMiniGym(world, bill);

        EXPECT_EQ(Buy(world, gym, gym.receptionPad), (std::vector<int>{30, 30, 30, 10}));
        EXPECT_TRUE(Holds(gym.dispatchers.reception->receptions, gym.desk.desk));
        EXPECT_EQ(Buy(world, gym, gym.lockerPad), (std::vector<int>{30, 30}));
        EXPECT_TRUE(gym.dispatchers.lockers->canGoToLocker);
        EXPECT_TRUE(Holds(gym.dispatchers.lockers->lockers, gym.locker));
        EXPECT_EQ(Buy(world, gym, gym.gymPad), (std::vector<int>{30}));
        EXPECT_TRUE(gym.dispatchers.gym->canGoGym);
        // One for each room bought.
        EXPECT_EQ(ads.Count("ShowInterstitial"), 3);

        // A client comes in: the reception dispatcher sends it to the desk.
        Person person = BuildPerson(world);
        world.Step(1, kStep);
        person.basics->GoToNextQueue(2);
        world.Step(1, kStep);
        // The steps after this need the client at this desk, hence an assertion that ends the
        // test.
        ASSERT_EQ(gym.desk.desk->people.get(), person.basics);
        MoveTo(person, *gym.desk.desk);
        RunUntil(world, [&] { return person.basics->myNumber == 3; });
        ASSERT_EQ(person.basics->myNumber, 3);

        // The locker dispatcher takes it from the locker queue; it changes and moves on.
        RunUntil(world, [&] { return gym.locker->people == person.basics; });
        ASSERT_EQ(gym.locker->people.get(), person.basics);
        MoveTo(person, *gym.locker);
        RunUntil(world, [&] { return person.basics->myNumber == 4; });
        EXPECT_EQ(person.basics->myNumber, 4);
        EXPECT_TRUE(person.gymClothes->activeSelf());

        // Two bills into the second reception pad, then the game stops.
        StandOn(gym.avatar, gym.secondReceptionPad);
        // Two bills of 30 bring the price from 100 to 40, and the wallet from 110 to 50.
        RunUntil(world, [&] { return gym.secondReceptionPad.pad->currentPrice == 40; });
        EXPECT_EQ(gym.avatar.money->currentMoney, 50);
    }

    EXPECT_EQ(store.GetInt(SavedKeys::kLeftSide), 1);
    EXPECT_EQ(store.GetInt(SavedKeys::kRightSide), 0);
    EXPECT_EQ(store.GetInt(SavedKeys::kIsLocker), 1);
    EXPECT_EQ(store.GetInt(SavedKeys::kIsGym), 1);
    EXPECT_FALSE(store.HasKey(SavedKeys::kIsGrocery));
    EXPECT_EQ(store.GetInt(SavedKeys::kMoney), 50);
    // A finished purchase leaves nothing under its paid-so-far key; only the pad abandoned halfway
    // keeps its 60.
    EXPECT_EQ(store.GetInt(SavedKeys::PaidSoFarKey("LeftSide 1")), 0);
    EXPECT_EQ(store.GetInt(SavedKeys::PaidSoFarKey("IsLocker 1")), 0);
    EXPECT_EQ(store.GetInt(SavedKeys::PaidSoFarKey("RightSide 1")), 60);

    TestWorld world(options);
    ScriptedAds ads(world);
    MiniGym gym = BuildMiniGym(world, bill);
    EXPECT_TRUE(gym.receptionPad.room->activeSelf());
    EXPECT_TRUE(gym.lockerPad.room->activeSelf());
    EXPECT_TRUE(gym.gymPad.room->activeSelf());
    EXPECT_FALSE(gym.secondReceptionPad.room->activeSelf());
    // Restored as the full price less what was saved: 100 - 60 = 40.
    EXPECT_EQ(gym.secondReceptionPad.pad->currentPrice, 40);
    EXPECT_TRUE(Holds(gym.dispatchers.reception->receptions, gym.desk.desk));
    EXPECT_TRUE(Holds(gym.dispatchers.lockers->lockers, gym.locker));
    EXPECT_TRUE(gym.dispatchers.lockers->canGoToLocker);
    EXPECT_TRUE(gym.dispatchers.gym->canGoGym);
    EXPECT_EQ(gym.avatar.money->currentMoney, 50);
    // Bringing rooms back must not count as buying them, so no ad is shown.
    EXPECT_EQ(ads.Count("ShowInterstitial"), 0);

    // Only the remainder is charged: 30 and then 10, which takes the wallet from 50 to 10 and
    // clears the paid-so-far amount.
    EXPECT_EQ(Buy(world, gym, gym.secondReceptionPad), (std::vector<int>{30, 10}));
    EXPECT_EQ(store.GetInt(SavedKeys::kRightSide), 1);
    EXPECT_EQ(store.GetInt(SavedKeys::PaidSoFarKey("RightSide 1")), 0);
    EXPECT_EQ(gym.avatar.money->currentMoney, 10);
}

}  // namespace
