/*
 * Drives a locker from a client's arrival to the hand-off and checks how long the change lasts,
 * where the client goes next and when the locker is free again. Each test builds a LockerRoom,
 * which puts dispatchers, a gym queue and one locker into a world, and then steps that world by
 * kStep. A person has to be set as the locker's people before moving onto it, since a stranger in
 * the volume starts nothing. A changed client leaves only once the gym is open, either through
 * canGoGym or by showing a gym room. The person's myNumber tells the outcome: kGymQueue after
 * joining the queue, 0 otherwise.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StationFixtures.h"
#include "TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "game/stations/GymEquipment.h"
#include "game/stations/NewRoomGym.h"
#include "game/upgrades/UpgradeLockers.h"

namespace {

using station_fixtures::Assign;
using station_fixtures::BuildDispatchers;
using station_fixtures::BuildLocker;
using station_fixtures::BuildPerson;
using station_fixtures::BuildQueue;
using station_fixtures::Dispatchers;
using station_fixtures::kStep;
using station_fixtures::LockerSetup;
using station_fixtures::MoveTo;
using station_fixtures::Person;
using testing_support::TestWorld;

// Must differ from 0, because the tests read a myNumber of 0 as a person that no queue has taken.
constexpr int kGymQueue = 4;

// A locker room with a gym queue; the gym room itself is opened by the test.
struct LockerRoom {
    // Dispatchers and queue exist before the locker is built, and the closing step gives them all
    // a first frame before a test changes their fields.
    explicit LockerRoom(float timeToFinish) {
        dispatchers = BuildDispatchers(world);
        gymQueue = BuildQueue(world, kGymQueue, 100);
        LockerSetup setup;
        setup.timeToFinish = timeToFinish;
        locker = BuildLocker(world, setup);
        world.Step(1, kStep);
    }

    // The flags are written after the step, so nothing the component does on its first frame can
    // overwrite them. The equipment is put into the dispatcher's list by hand, as no gym room is
    // there to register it.
    GymEquipment* AddEquipment(bool bought) {
        engine::SceneObject* object = world.CreateObject("equipment");
        object->transform().SetPosition(glm::vec3(-30.0f, 0.0f, 30.0f));
        GymEquipment* equipment = object->AddComponent<GymEquipment>();
        equipment->waypointToUse = world.CreateObject("use", &object->transform());
        world.Step(1, kStep);
        equipment->isPurchased = bought;
        equipment->inUse = false;
        dispatchers.gym->gymEquipments.push_back(equipment);
        return equipment;
    }

    // Assigns first and moves second, so the locker already knows the person when the volume
    // reports the entry. The last step is the arrival itself: on return a change has already run
    // for one kStep, or has even finished when the change time is 0 or less.
    Person Arrive() {
        Person person = BuildPerson(world);
        world.Step(1, kStep);
        Assign(*locker, person);
        MoveTo(person, *locker);
        world.Step(1, kStep);
        return person;
    }

    bool DisplayShown() const { return locker->lockerTimeCanvas->gameObject().activeSelf(); }

    // The pointers below refer to objects made in this world, so they are of use only while it
    // lives.
    TestWorld world;
    Dispatchers dispatchers;
    Qmanager* gymQueue = nullptr;
    Locker* locker = nullptr;
};

TEST(Locker, AChangeLastsItsChangeTimeRoundedUpToWholeSeconds) {
    struct Case {
        float timeToFinish;
        double seconds;
    };
    // A time of 3.5 takes as long as 4.0, and 2.5 takes 3 seconds, so the hand-off falls on a
    // whole second.
    for (const Case& c : {Case{4.0f, 4.0}, Case{3.5f, 4.0}, Case{2.5f, 3.0}}) {
        SCOPED_TRACE("timeToFinish " + std::to_string(c.timeToFinish));
        LockerRoom room(c.timeToFinish);
        room.dispatchers.gym->canGoGym = true;
        Person person = room.Arrive();
        EXPECT_TRUE(room.DisplayShown());
        // The slider keeps the unrounded time: its maximum is 3.5 even though that change lasts 4
        // seconds.
        EXPECT_FLOAT_EQ(room.locker->lockerTimeSlider->maxValue, c.timeToFinish);
        const double start = room.world.time().time;
        // The limit of 10 seconds lets a locker that keeps its client fail the checks below
        // instead of looping forever.
        while (person.basics->myNumber != kGymQueue && room.world.time().time - start < 10.0) {
            room.world.Step(1, kStep);
        }
        // The arrival step is part of the change.
        EXPECT_NEAR(room.world.time().time - start + kStep, c.seconds, 2 * kStep);
        EXPECT_TRUE(person.gymClothes->activeSelf());
        EXPECT_FALSE(person.streetClothes->activeSelf());
        EXPECT_FALSE(room.DisplayShown());
        EXPECT_FALSE(room.locker->inUse);
        EXPECT_EQ(room.locker->people.get(), nullptr);
        // The volume has to be on again, or the locker would not notice its next client.
        EXPECT_TRUE(room.locker->GetComponent<engine::BoxCollider>()->enabled());
    }
}

// A change time of 0 or less (upgrades can bring it there) sends the client on inside its
// arrival step; the locker used to switch its volume off after that and hear no one again.
TEST(Locker, ALockerThatHandsOffOnArrivalServesEveryNextClient) {
    for (const float timeToFinish : {0.0f, -0.5f}) {
        SCOPED_TRACE("timeToFinish " + std::to_string(timeToFinish));
        LockerRoom room(timeToFinish);
        room.dispatchers.gym->canGoGym = true;
        for (int client = 0; client < 5; ++client) {
            SCOPED_TRACE("client " + std::to_string(client));
            Person person = room.Arrive();
            // Arrive made just one step after the move, so the hand-off happened inside that step.
            // A failure ends the test here, since later clients would tell nothing new.
            ASSERT_EQ(person.basics->myNumber, kGymQueue);
            EXPECT_TRUE(person.gymClothes->activeSelf());
            EXPECT_FALSE(room.locker->inUse);
            EXPECT_TRUE(room.locker->GetComponent<engine::BoxCollider>()->enabled());
            // Takes the client out of the volume and lets the world see that before the next one
            // arrives.
            person.basics->transform().SetPosition(station_fixtures::kAway);
            room.world.Step(1, kStep);
        }
        // Nobody leaves the queue in this test, so five clients hold five slots.
        EXPECT_EQ(room.gymQueue->currentSlots, 5);
    }
}

// With the gym open, a free and bought equipment takes the client directly and the queue stays
// empty. If it is not bought it is passed over, and the client takes the first queue slot.
TEST(Locker, FreeBoughtEquipmentComesBeforeTheGymQueue) {
    struct Case {
        const char* name;
        bool bought;
        bool toEquipment;
    };
    for (const Case& c : {Case{"bought", true, true}, Case{"not bought", false, false}}) {
        SCOPED_TRACE(c.name);
        LockerRoom room(1.0f);
        room.dispatchers.gym->canGoGym = true;
        GymEquipment* equipment = room.AddEquipment(c.bought);
        Person person = room.Arrive();
        room.world.RunFor(1.0 + kStep, kStep);
        EXPECT_EQ(equipment->people == person.basics, c.toEquipment);
        EXPECT_EQ(equipment->inUse, c.toEquipment);
        EXPECT_EQ(person.basics->myNumber, c.toEquipment ? 0 : kGymQueue);
        EXPECT_EQ(room.gymQueue->currentSlots, c.toEquipment ? 0 : 1);
        EXPECT_FALSE(room.locker->inUse);
    }
}

TEST(Locker, AChangedClientHeldForWantOfAGymRoomLeavesSoonAfterOneIsShown) {
    LockerRoom room(1.0f);
    // Created hidden, so the room does not open the gym until the test shows it. Its equipment
    // parent has no children, which leaves the queue as the client's destination.
    engine::SceneObject* gymRoom = room.world.CreateHidden("gym room");
    gymRoom->AddComponent<NewRoomGym>()->gymEquipParent =
        room.world.CreateObject("equipment", &gymRoom->transform());

    Person person = room.Arrive();
    // Ten seconds is far beyond the one-second change: the clothes are changed, yet the locker
    // still holds its client.
    room.world.RunFor(10.0, kStep);
    EXPECT_TRUE(person.gymClothes->activeSelf());
    EXPECT_EQ(room.locker->people.get(), person.basics);
    EXPECT_EQ(person.basics->myNumber, 0);

    gymRoom->SetActive(true);
    // The gym opens inside SetActive itself, as no step lies between the two lines.
    EXPECT_TRUE(room.dispatchers.gym->canGoGym);
    room.world.RunFor(2.0 + kStep, kStep);
    EXPECT_EQ(person.basics->myNumber, kGymQueue);
    EXPECT_EQ(room.locker->people.get(), nullptr);
}

TEST(Locker, OnlyTheAssignedPersonStartsAChange) {
    LockerRoom room(2.0f);
    room.dispatchers.gym->canGoGym = true;
    Person assigned = BuildPerson(room.world);
    Person passerBy = BuildPerson(room.world);
    room.world.Step(1, kStep);
    // Sets the locker's claim directly, so that the passer-by can enter the volume while the
    // locker waits for someone else.
    room.locker->people = assigned.basics;

    MoveTo(passerBy, *room.locker);
    room.world.Step(5, kStep);
    EXPECT_FALSE(room.DisplayShown());
    EXPECT_FALSE(room.locker->inUse);
    // The stranger's entry must leave the volume on, otherwise the assigned person's arrival would
    // go unheard.
    EXPECT_TRUE(room.locker->GetComponent<engine::BoxCollider>()->enabled());

    MoveTo(assigned, *room.locker);
    room.world.Step(1, kStep);
    EXPECT_TRUE(room.DisplayShown());
    EXPECT_TRUE(room.locker->inUse);
    room.world.RunFor(2.0 + kStep, kStep);
    EXPECT_EQ(assigned.basics->myNumber, kGymQueue);
    // The passer-by has stood in the volume through the whole change and is still neither queued
    // nor changed.
    EXPECT_EQ(passerBy.basics->myNumber, 0);
    EXPECT_FALSE(passerBy.gymClothes->activeSelf());
}

// The locker row shows a locker whose start hid it; that start does not run again, and the
// speed row had lowered its change time in the meantime.
TEST(Locker, ALockerShownByTheLockerRowTakesUpItsStartAndServes) {
    LockerRoom room(4.0f);
    room.dispatchers.gym->canGoGym = true;
    station_fixtures::BuildPayingAvatar(room.world, 500, station_fixtures::BillTemplate(30));
    LockerSetup setup;
    setup.startBought = false;
    setup.indexLocker = 2;
    setup.position = glm::vec3(20.0f, 0.0f, 10.0f);
    Locker* hidden = station_fixtures::BuildLocker(room.world, setup);
    room.dispatchers.lockers->lockers.emplace_back(hidden);
    UpgradeLockers* pad = room.world.CreateObject("locker pad")->AddComponent<UpgradeLockers>();
    pad->qtdMaxOfSpeed = 3;
    pad->speedPrice = 100;
    pad->timeToDecrease = 2.0f;
    pad->qtdMaxOfLockers = 2;
    pad->capacityPrice = 100;
    pad->indexLockerButton = 1;
    // The locker's first frame hides it, because startBought is false.
    room.world.Step(1, kStep);
    ASSERT_FALSE(hidden->gameObject().activeSelf());

    pad->BuySpeed();
    // Buying speed reaches the hidden locker too, since it is in the dispatcher's list.
    ASSERT_FLOAT_EQ(hidden->timeToFinish, 2.0f);
    pad->BuyCapacity();
    EXPECT_TRUE(hidden->gameObject().activeSelf());
    EXPECT_TRUE(hidden->startBought);
    // The slider must follow the lowered time; a maximum taken before the speed purchase would no
    // longer match the change.
    EXPECT_FLOAT_EQ(hidden->lockerTimeSlider->maxValue, 2.0f);

    Person person = BuildPerson(room.world);
    room.world.Step(1, kStep);
    Assign(*hidden, person);
    MoveTo(person, *hidden);
    room.world.RunFor(2.0 + kStep, kStep);
    EXPECT_EQ(person.basics->myNumber, kGymQueue);
    EXPECT_FALSE(hidden->inUse);
    EXPECT_TRUE(hidden->gameObject().activeSelf());
}

}  // namespace
