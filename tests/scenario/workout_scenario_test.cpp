/*
 * Follows gym clients through a whole round: from the queue to the treadmill, through training
 * until tired, to the avatar's punch and the collecting of the bills, after which the next client
 * takes over. The Gym struct builds the scene in code, mostly setting objects up while hidden and
 * showing them once their fields are filled. The test then moves just the avatar and the clock,
 * and lets the game's components do the rest. Objects that the game may destroy on the way are
 * watched through engine::Ref, which reads as null once its object is gone.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "GameFixtures.h"
#include "TestWorld.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/money/ClientBag.h"
#include "game/money/MoneyCollectible.h"
#include "game/people/AllQueues.h"
#include "game/people/Client.h"
#include "game/people/ClientBehaviour.h"
#include "game/people/ClientPunchRagdoll.h"
#include "game/people/ClientTiredness.h"
#include "game/people/GymRoomManager.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/people/PlayerBully.h"
#include "game/people/Qmanager.h"
#include "game/player/PlayerLevel.h"
#include "game/stations/GymEquipment.h"

namespace {

using testing_support::TestWorld;

constexpr int kGymQueue = 4;
constexpr int kBills = 3;
// Each workout is worth kBills * kBillValue, 3 * 10 = 30, which the final wallet check relies on.
constexpr int kBillValue = 10;
constexpr int kXpToGive = 20;
const glm::vec3 kEquipmentAt{6.0f, 0.0f, 0.0f};
const glm::vec3 kQueueAt{-6.0f, 0.0f, -6.0f};
// The avatar waits 12 units from the queue's tail and further still from the treadmill, so it
// touches neither until a test walks it over.
const glm::vec3 kAvatarHome{-6.0f, 0.0f, 6.0f};

engine::PrefabRef BillTemplate() {
    return engine::Prefab::FromCode("bill", [](engine::SceneObject& root) {
        auto* reach = root.AddComponent<engine::BoxCollider>();
        reach->isTrigger = true;
        reach->size = glm::vec3(0.3f);
        root.AddComponent<MoneyCollectible>()->timeBeforeSelfDestruct = 0.2f;
    });
}

// With half a second on each timer, the ragdoll still exists when the test counts it a few frames
// after the punch.
engine::PrefabRef RagdollTemplate() {
    return engine::Prefab::FromCode("ragdoll", [](engine::SceneObject& root) {
        root.AddComponent<engine::Rigidbody>();
        auto* ragdoll = root.AddComponent<ClientPunchRagdoll>();
        ragdoll->secondsToPlayFeel = 0.5f;
        ragdoll->secondsToPlayDestroy = 0.5f;
    });
}

// The runner who trains on the treadmill: three bills a second apart, tired in 4 s.
engine::PrefabRef RunnerTemplate() {
    const engine::PrefabRef bill = BillTemplate();
    const engine::PrefabRef ragdoll = RagdollTemplate();
    // The lambda captures both templates by value because it runs when a client is put on the
    // treadmill, long after this function has returned.
    return engine::Prefab::FromCode("runner", [=](engine::SceneObject& root) {
        auto* reach = root.AddComponent<engine::BoxCollider>();
        reach->isTrigger = true;
        reach->size = glm::vec3(0.8f, 2.0f, 0.8f);
        // The centre is at half the height, so the box reaches from the feet at y 0 up to y 2.
        reach->center = glm::vec3(0.0f, 1.0f, 0.0f);
        root.AddComponent<engine::Rigidbody>();
        auto* hub = root.AddComponent<ClientBehaviour>();
        auto* client = root.AddComponent<Client>();
        client->xpToGive = kXpToGive;
        client->clientRagdoll = ragdoll;
        auto* meter = root.AddComponent<ClientTiredness>();
        meter->secondsOfLevel = 4.0f;
        auto* bag = root.AddComponent<ClientBag>();
        bag->prefabMoney = bill;
        bag->offSet = glm::vec3(0.0f, 0.5f, 0.0f);
        // Three bills at one-second spacing fit into the four seconds of training.
        bag->timeBetweenSpawn = 1.0f;
        bag->qtdOfMoneydrop = kBills;
        // The hub gets its references here, and the test reaches the meter through it.
        hub->client = client;
        hub->clientTiredness = meter;
        hub->clientBag = bag;
    });
}

// A floor, the gym queue and its dispatcher over one bought treadmill, and the avatar.
struct Gym {
    Gym() {
        // The slab's top is at y 0, the height of the stations and the queue. Twenty units each
        // way leaves room around the furthest point used, a new person at x = -9.
        world.GetService<engine::NavigationService>().Rebuild(
            {engine::NavBox{{-20.0f, -0.5f, -20.0f}, {20.0f, 0.0f, 20.0f}, true}});
        testing_support::BuildPropManager(world);
        world.CreateObject("AllQueues")->AddComponent<AllQueues>();
        world.CreateObject("PeopleManager")->AddComponent<PeopleManager>();
        BuildQueue();
        BuildTreadmill();
        BuildAvatar();
    }

    void BuildQueue() {
        engine::SceneObject* tail = world.CreateObject("tail");
        tail->transform().SetPosition(kQueueAt);
        // Created hidden so that the number, position and direction are all set before the queue
        // wakes.
        engine::SceneObject* object = world.CreateHidden("gym queue");
        object->SetTag("Queue");
        auto* queue = object->AddComponent<Qmanager>();
        queue->myNumber = kGymQueue;
        queue->myPos = tail;
        queue->myDir = glm::vec3(0.0f, 0.0f, -1.0f);
        queue->slots = 5;
        object->SetActive(true);
    }

    void BuildTreadmill() {
        // The purchase is stored before the treadmill wakes, or it would start as not bought. The
        // key must agree with purchasedPref and index below.
        world.prefs().SetString("Treadmill 1", "lulu");
        // The room is hidden, which keeps the treadmill under it asleep while its fields are
        // filled.
        engine::SceneObject* room = world.CreateHidden("gym room");
        engine::SceneObject* object = world.CreateObject("treadmill", &room->transform());
        object->SetTag("EquipRunning");
        object->transform().SetPosition(kEquipmentAt);
        auto* volume = object->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = glm::vec3(2.0f);
        treadmill = object->AddComponent<GymEquipment>();
        treadmill->purchasedPref = "Treadmill";
        treadmill->index = 1;
        treadmill->valueMoneyDroped = kBillValue;
        treadmill->prefabClientRunning = RunnerTemplate();
        treadmill->waypointToUse = world.CreateObject("waypoint", &object->transform());
        treadmill->moneySpawnPoint = world.CreateObject("money point", &object->transform());
        // The bills appear 2.5 units from the treadmill's centre, beyond its volume, which ends at
        // 1. Punching the client and picking up the money are thus two separate walks.
        treadmill->moneySpawnPoint->transform().SetPosition(kEquipmentAt +
                                                            glm::vec3(0.0f, 0.0f, 2.5f));
        treadmill->_moneyToGetnew = world.CreateObject("money to get", &object->transform());
        treadmill->_moneyToGetnew->SetActive(false);

        engine::SceneObject* manager = world.CreateHidden("GymRoomManager");
        manager->AddComponent<GymRoomManager>()->gymParent = room;
        // The room is shown first, so its treadmill is already active when the manager that refers
        // to the room wakes.
        room->SetActive(true);
        manager->SetActive(true);
    }

    void BuildAvatar() {
        testing_support::AvatarOptions options;
        options.withLevel = true;
        // Left hidden so that the body, its collider and PlayerBully can be added and wired to the
        // hub before anything wakes.
        options.show = false;
        avatar = testing_support::BuildAvatar(world, options);
        avatar.object->transform().SetPosition(kAvatarHome);
        world.CreateObject("body", &avatar.object->transform());
        auto* body = avatar.object->AddComponent<engine::BoxCollider>();
        body->size = glm::vec3(0.6f, 2.0f, 0.6f);
        body->center = glm::vec3(0.0f, 1.0f, 0.0f);
        avatar.hub->playerBully = avatar.object->AddComponent<PlayerBully>();
        avatar.object->SetActive(true);
    }

    // A person in gym clothes who joins the gym queue.
    PeopleBasics* SendChangedClient() {
        engine::SceneObject* object = world.CreateHidden("person");
        object->SetTag("People");
        object->transform().SetPosition(kQueueAt + glm::vec3(-3.0f, 0.0f, 0.0f));
        object->AddComponent<engine::NavMeshAgent>()->speed = 6.0f;
        object->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        auto* person = object->AddComponent<PeopleBasics>();
        person->runOnce = false;
        person->runOnceT = false;
        person->inStreet = false;
        object->SetActive(true);
        // The person gets one frame to start up before it is told where to go.
        world.Step();
        person->GoToNextQueue(kGymQueue);
        return person;
    }

    // The avatar walks there at 5 units a second, frame by frame.
    void WalkAvatarTo(const glm::vec3& target) {
        engine::Transform& body = avatar.object->transform();
        // The 600 frames bound the walk; a target further off than 600 steps is not reached.
        for (int i = 0; i < 600; ++i) {
            const glm::vec3 gap = target - body.position();
            const float step = 5.0f * TestWorld::kFrame;
            // Within one step the avatar is put exactly on the target. This prevents overshooting,
            // and it keeps normalize from dividing by zero when the avatar is already there.
            if (glm::length(gap) <= step) {
                body.SetPosition(target);
                world.Step();
                return;
            }
            body.SetPosition(body.position() + glm::normalize(gap) * step);
            world.Step();
        }
    }

    // Steps before it asks, so at least one frame passes even if the condition already holds. The
    // limit is in game seconds, and false means it ran out.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time < end) {
            world.Step();
            if (done()) {
                return true;
            }
        }
        return false;
    }

    Client* ClientAtWork() const { return treadmill->claimedBy.get(); }

    // Owns the objects that treadmill and avatar point to; those pointers are of no use beyond its
    // life.
    TestWorld world;
    GymEquipment* treadmill = nullptr;
    testing_support::Avatar avatar;
};

TEST(WorkoutScenario, ClientTrainsTiresIsPunchedAndItsBillsEndInTheWallet) {
    Gym gym;
    const engine::Ref<PeopleBasics> first(gym.SendChangedClient());

    ASSERT_TRUE(gym.RunUntil([&] { return gym.ClientAtWork() != nullptr; }, 20.0))
        << "the client walks from the gym queue to the treadmill and starts training";
    EXPECT_FALSE(first) << "the walking person has been replaced";
    const engine::Ref<Client> runner(gym.ClientAtWork());

    ASSERT_TRUE(gym.RunUntil(
        [&] { return runner && runner->ClientBehaviour()->ClientTiredness()->isTiredness; }, 10.0));
    gym.world.RunFor(0.5);
    std::vector<MoneyCollectible*> bills =
        gym.treadmill->moneySpawnPoint->GetComponentsInChildren<MoneyCollectible>();
    ASSERT_EQ(bills.size(), static_cast<size_t>(kBills));
    // Added up while the bills still exist, since collecting destroys them.
    int owed = 0;
    for (const MoneyCollectible* bill : bills) {
        owed += bill->moneyToGive;
    }
    const int before = gym.avatar.money->currentMoney;

    // The second client is sent while the first still holds the treadmill, so that somebody is in
    // line when it comes free.
    const engine::Ref<PeopleBasics> second(gym.SendChangedClient());
    gym.WalkAvatarTo(runner->transform().position());
    // Two more frames let the punch and the client's removal take effect.
    gym.world.Step(2);
    EXPECT_FALSE(runner) << "the punch removes the client";
    EXPECT_EQ(gym.avatar.level->currentXPAmount, static_cast<float>(kXpToGive));
    EXPECT_EQ(gym.world.FindObjectsOfType<ClientPunchRagdoll>().size(), 1u);

    gym.WalkAvatarTo(gym.treadmill->moneySpawnPoint->transform().position());
    // Leaves time for the pick-up and for the bills' 0.2 s self-destruct delay.
    gym.world.RunFor(1.5);
    // The sum read from the bills and the sum worked out from the constants must both match, so a
    // bill carrying a wrong value is noticed as well.
    EXPECT_EQ(gym.avatar.money->currentMoney, before + owed);
    EXPECT_EQ(gym.avatar.money->currentMoney, before + kBills * kBillValue);
    EXPECT_TRUE(
        gym.treadmill->moneySpawnPoint->GetComponentsInChildren<MoneyCollectible>().empty());

    ASSERT_TRUE(gym.RunUntil([&] { return gym.ClientAtWork() != nullptr; }, 20.0))
        << "the next client takes the treadmill";
    EXPECT_FALSE(second);
    EXPECT_TRUE(gym.treadmill->inUse);
}

}  // namespace
