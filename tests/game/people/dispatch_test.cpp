/*
 * Tests how dispatchers send the person at the front of a queue to a free station. A dispatcher
 * lists the stations under its parent when it is activated, and on a step it pairs the front
 * person with a free station, marks the station taken and lets the line close up. Stations are
 * therefore built before their dispatcher, and the world is stepped once to register queues and
 * people before anyone joins. Other tests call the choosing methods directly and repeat them,
 * because the choice is a random draw.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PeopleTestWorld.h"
#include "engine/Random.h"
#include "game/people/GroceryManager.h"
#include "game/people/GymRoomManager.h"
#include "game/people/LockerManager.h"
#include "game/people/ReceptionManager.h"
#include "game/stations/GroceryMachine.h"
#include "game/stations/GymEquipment.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"

namespace {

using people_testing::HeadsTo;
using people_testing::PeopleWorld;

// These ids are used both for the queues and for the myNumber of the people waiting in them.
constexpr int kReceptionQueue = 2;
constexpr int kLockerQueue = 3;
constexpr int kGymQueue = 4;

// Stations under one parent, each with its spot. They are kept disabled: a dispatcher
// reads only their flags, spots and whether they are shown.
template <class Station>
std::vector<Station*> AddStations(PeopleWorld& scene, engine::SceneObject& parent, int count,
                                  engine::Ref<engine::SceneObject> Station::*spot) {
    std::vector<Station*> stations;
    for (int i = 0; i < count; ++i) {
        // Created hidden so that the station can be disabled and given its spot before it is
        // shown.
        engine::SceneObject* object = scene.world.CreateHidden("station", &parent.transform());
        auto* station = object->AddComponent<Station>();
        station->SetEnabled(false);
        engine::SceneObject* waypoint = scene.world.CreateObject("spot", &object->transform());
        // Spots lie 3 apart along x, at 10, 13, 16 and so on, so a person's destination tells
        // which station was chosen.
        waypoint->transform().SetPosition({10.0f + 3.0f * i, 0.0f, 10.0f});
        // `spot` is a pointer to member, since each station type names its waypoint field
        // differently.
        station->*spot = waypoint;
        object->SetActive(true);
        stations.push_back(station);
    }
    return stations;
}

// Three parts that belong together: a parent, its lockers and the manager that picks among them.
struct LockerRoom {
    explicit LockerRoom(PeopleWorld& scene, int count) {
        engine::SceneObject* parent = scene.world.CreateObject("lockers");
        // The lockers must exist and be shown before the manager is activated below, because that
        // is when it lists them.
        lockers = AddStations<Locker>(scene, *parent, count, &Locker::waypointToChange);
        engine::SceneObject* object = scene.world.CreateHidden("LockerManager");
        manager = object->AddComponent<LockerManager>();
        manager->lockerParent = parent;
        object->SetActive(true);
    }
    std::vector<Locker*> lockers;
    LockerManager* manager = nullptr;
};

TEST(Dispatch, TwoDesksTakeTwoQueuedPeopleOnePerFrame) {
    PeopleWorld scene;
    scene.AddQueue(kReceptionQueue, 5);
    engine::SceneObject* parent = scene.world.CreateObject("desks");
    const std::vector<ReceptionDesk*> desks =
        AddStations<ReceptionDesk>(scene, *parent, 2, &ReceptionDesk::waypointForMeet);
    engine::SceneObject* object = scene.world.CreateHidden("ReceptionManager");
    auto* manager = object->AddComponent<ReceptionManager>();
    manager->receptionParent = parent;
    object->SetActive(true);
    // No frame has run yet, so the list was filled by the activation itself.
    ASSERT_EQ(manager->receptions.size(), 2u);

    PeopleBasics* a = scene.AddPerson({-5.0f, 0.0f, 0.0f}, false, 0.0f, "A");
    PeopleBasics* b = scene.AddPerson({-5.0f, 0.0f, 2.0f}, false, 0.0f, "B");
    // Registers the queue and both people; joining before this step would find no queue.
    scene.world.Step();
    a->GoToNextQueue(kReceptionQueue);
    b->GoToNextQueue(kReceptionQueue);

    scene.world.Step();
    // Sent to a desk, A gives up both its place and its queue number, and within the same step B
    // moves from place 2 to place 1.
    EXPECT_EQ(a->qpos, 0);
    EXPECT_EQ(a->myNumber, 0);
    EXPECT_EQ(b->qpos, 1) << "the line closes up behind the front";
    // Either desk may be drawn for A, so the test finds out which one it was and expects B at the
    // other.
    ReceptionDesk* first = desks[0]->people.get() == a ? desks[0] : desks[1];
    ReceptionDesk* other = first == desks[0] ? desks[1] : desks[0];
    ASSERT_EQ(first->people.get(), a);
    EXPECT_TRUE(first->_inUse);
    EXPECT_FALSE(other->_inUse);
    const glm::vec3 meet = first->waypointForMeet->transform().position();
    EXPECT_TRUE(HeadsTo(*a, meet.x, meet.z));

    // One person is served per frame, so the second desk is filled only now.
    scene.world.Step();
    EXPECT_EQ(other->people.get(), b);
    EXPECT_TRUE(other->_inUse);
    EXPECT_EQ(b->qpos, 0);

    // The line is empty and both desks are taken; this extra frame must not disturb the pairs
    // already made.
    scene.world.Step();
    EXPECT_EQ(first->people.get(), a) << "a taken desk keeps its client";
}

TEST(Dispatch, AHiddenOrTakenLockerIsNeverChosen) {
    PeopleWorld scene;
    LockerRoom room(scene, 3);
    ASSERT_EQ(room.manager->lockers.size(), 3u);
    // Hidden after the manager listed it, so it stays in the list of three and has to be skipped
    // at each choice.
    room.lockers[0]->gameObject().SetActive(false);
    room.lockers[1]->inUse = true;

    EXPECT_EQ(room.manager->GetAvaliableLockerAmount(), 1);
    // A single draw could hit the right locker by luck; fifty in a row can't plausibly do so.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(room.manager->GetAvaliableLocker(), room.lockers[2]);
    }
    room.lockers[2]->inUse = true;
    // With nothing free the choice is null, so callers have to check it.
    EXPECT_EQ(room.manager->GetAvaliableLocker(), nullptr);
    EXPECT_EQ(room.manager->GetAvaliableLockerAmount(), 0);
}

TEST(Dispatch, ALockerIsChosenUniformlyAmongThree) {
    PeopleWorld scene;
    LockerRoom room(scene, 3);
    std::map<const Locker*, int> chosen;
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) {
        chosen[room.manager->GetAvaliableLocker()] += 1;
    }
    // A null result would be counted as a fourth key, so this also shows that each draw returned a
    // locker.
    ASSERT_EQ(chosen.size(), 3u);
    for (const Locker* locker : room.lockers) {
        // A third is 1000; the spread of a fair draw is about 26.
        EXPECT_GT(chosen[locker], 850);
        // The limits lie 150 from the expected 1000, nearly six times the spread, so a fair draw
        // practically never fails here.
        EXPECT_LT(chosen[locker], 1150);
    }
}

TEST(Dispatch, WithoutAFrontPersonTheDrawIsSpentAndNothingChanges) {
    PeopleWorld scene;
    scene.AddQueue(kLockerQueue, 5);
    LockerRoom room(scene, 3);
    // Of the locker queue, but not at its front.
    PeopleBasics* second = scene.AddPerson({-5.0f, 0.0f, 0.0f});
    // The fields are set by hand, without joining the queue, to get a person with this number who
    // is not in first place.
    second->myNumber = kLockerQueue;
    second->qpos = 2;
    // At the front of another queue.
    PeopleBasics* elsewhere = scene.AddPerson({-5.0f, 0.0f, 2.0f});
    elsewhere->myNumber = kReceptionQueue;
    elsewhere->qpos = 1;

    constexpr int kFrames = 5;
    scene.world.Step(kFrames);

    EXPECT_EQ(second->qpos, 2);
    EXPECT_EQ(second->myNumber, kLockerQueue);
    EXPECT_EQ(elsewhere->qpos, 1);
    for (const Locker* locker : room.lockers) {
        EXPECT_FALSE(locker->inUse);
        EXPECT_EQ(locker->people.get(), nullptr);
    }
    // One draw among the three lockers per frame, and nothing else drew.
    engine::Random reference(1);
    // Replays the five expected draws on a second generator, which must have the same seed as the
    // world's.
    for (int i = 0; i < kFrames; ++i) {
        reference.Range(0, 3);
    }
    // The next numbers agree only if both generators have advanced equally far. The wide range
    // makes a match by chance about one in a billion, so an extra or missing draw would show.
    EXPECT_EQ(scene.world.random().Range(0, 1 << 30), reference.Range(0, 1 << 30));
}

TEST(Dispatch, UnboughtEquipmentIsSkippedAndTheGymQueueWaitsForTheNextFreeOne) {
    PeopleWorld scene;
    scene.AddQueue(kGymQueue, 5);
    engine::SceneObject* parent = scene.world.CreateObject("gym");
    const std::vector<GymEquipment*> equipment =
        AddStations<GymEquipment>(scene, *parent, 2, &GymEquipment::waypointToUse);
    // Only the first piece is bought; the second is listed too but must not count as free.
    equipment[0]->isPurchased = true;
    engine::SceneObject* object = scene.world.CreateHidden("GymRoomManager");
    auto* manager = object->AddComponent<GymRoomManager>();
    manager->gymParent = parent;
    object->SetActive(true);
    PeopleBasics* a = scene.AddPerson({-5.0f, 0.0f, 0.0f});
    PeopleBasics* b = scene.AddPerson({-5.0f, 0.0f, 2.0f});
    scene.world.Step();
    ASSERT_EQ(manager->GetAvaliableGymEquipamentAmount(), 1);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(manager->GetAvaliableGymEquipament(), equipment[0]);
    }

    // A joins first and so stands in front of B.
    a->GoToNextQueue(kGymQueue);
    b->GoToNextQueue(kGymQueue);
    scene.world.Step();
    EXPECT_EQ(equipment[0]->people.get(), a);
    EXPECT_TRUE(equipment[0]->inUse);
    const glm::vec3 use = equipment[0]->waypointToUse->transform().position();
    EXPECT_TRUE(HeadsTo(*a, use.x, use.z));

    // The one bought piece is taken by A. B has moved up to first place and must keep it, frame
    // after frame, while the unbought piece stays empty.
    scene.world.Step(3);
    EXPECT_EQ(b->qpos, 1) << "nothing free: the new front waits";
    EXPECT_EQ(equipment[1]->people.get(), nullptr);

    // The purchase is noticed on the next step without rebuilding the list, because the flag is
    // read at the time of choosing.
    equipment[1]->isPurchased = true;
    scene.world.Step();
    EXPECT_EQ(equipment[1]->people.get(), b);
    EXPECT_EQ(b->qpos, 0);
}

TEST(Dispatch, AGroceryMachineIsOfferedOnlyWhenBoughtFreeAndShown) {
    PeopleWorld scene;
    engine::SceneObject* parent = scene.world.CreateObject("grocery");
    const std::vector<GroceryMachine*> machines =
        AddStations<GroceryMachine>(scene, *parent, 5, &GroceryMachine::waypointToChange);
    for (GroceryMachine* machine : machines) {
        machine->isPurchased = true;
    }
    // Hidden when the dispatcher wakes: never even listed.
    machines[4]->gameObject().SetActive(false);
    engine::SceneObject* object = scene.world.CreateHidden("GroceryManager");
    auto* manager = object->AddComponent<GroceryManager>();
    manager->grosseriesParent = parent;
    object->SetActive(true);
    // Five machines were built, but the one hidden before activation is missing from the list.
    ASSERT_EQ(manager->grosseries.size(), 4u);

    // Each of these three listed machines now fails one condition: not bought, in use, or hidden.
    // Only machines[3] passes them all.
    machines[0]->isPurchased = false;
    machines[1]->inUse = true;
    machines[2]->gameObject().SetActive(false);
    EXPECT_EQ(manager->GetAvaliableGrosseryAmount(), 1);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(manager->GetAvaliableGrossery(), machines[3]);
    }
    machines[3]->inUse = true;
    EXPECT_EQ(manager->GetAvaliableGrossery(), nullptr);
}

}  // namespace

namespace {

// Shows an object from its per-frame step, as a tutorial routine shows a room mid-frame.
class ShowInUpdate : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    void Update() override {
        // A target that is unset or already gone is skipped.
        if (engine::SceneObject* object = target.get()) {
            object->SetActive(true);
        }
    }
};

}  // namespace

TEST(Dispatch, ADeskShownMidFrameIsNotHandedAClientBeforeItsStart) {
    PeopleWorld scene;
    scene.AddQueue(kReceptionQueue, 5);
    engine::SceneObject* parent = scene.world.CreateObject("desks");
    engine::SceneObject* deskObject = scene.world.CreateHidden("desk", &parent->transform());
    // Unlike the stations from AddStations, this desk stays enabled, because its own start is what
    // the test is about.
    auto* desk = deskObject->AddComponent<ReceptionDesk>();
    engine::SceneObject* spot = scene.world.CreateObject("spot", &deskObject->transform());
    desk->waypointForMeet = spot;
    engine::SceneObject* object = scene.world.CreateHidden("ReceptionManager");
    auto* manager = object->AddComponent<ReceptionManager>();
    manager->receptionParent = parent;
    deskObject->SetActive(true);  // registered with the dispatcher while shown...
    object->SetActive(true);
    deskObject->SetActive(false);  // ...then hidden again before anything starts
    PeopleBasics* a = scene.AddPerson({-5.0f, 0.0f, 0.0f}, false, 0.0f, "A");
    // The desk is hidden during this frame, so the manager starts and A registers while the desk's
    // start is still due.
    scene.world.Step();
    a->GoToNextQueue(kReceptionQueue);
    // The hidden desk is in the list, so it is passed over below because of its state and not
    // because it is unknown.
    ASSERT_EQ(manager->receptions.size(), 1u);

    auto* shower = scene.world.CreateObject("shower")->AddComponent<ShowInUpdate>();
    shower->target = deskObject;
    // The desk becomes visible during this step. Handing it a client now would put the client
    // there before the desk's own start has run.
    scene.world.Step();
    EXPECT_FALSE(desk->_inUse) << "shown this frame, its start is still due";
    // A keeps first place, so a later frame can still send it to the desk.
    EXPECT_EQ(a->qpos, 1);
}
