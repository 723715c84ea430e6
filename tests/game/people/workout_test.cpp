/*
 * Follows a client's workout on a piece of equipment from the first frame to the punch that
 * removes it. StartTraining puts a figure on the equipment, its meter fills until the client is
 * tired, and from then on a touch by the avatar destroys it, leaves a ragdoll, gives experience
 * and frees the equipment for the front of the gym queue. The Workout fixture holds the world and
 * the objects these steps share. Time moves in fixed frames of 0.02 seconds, so moments can be
 * checked to within two frames.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "../stations/StationFixtures.h"
#include "GameFixtures.h"
#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/ui/Slider.h"
#include "game/boosts/PropManager.h"
#include "game/money/ClientBag.h"
#include "game/people/Client.h"
#include "game/people/ClientAnimation.h"
#include "game/people/ClientBehaviour.h"
#include "game/people/ClientFeels.h"
#include "game/people/ClientPunchRagdoll.h"
#include "game/people/ClientTiredness.h"
#include "game/people/GymRoomManager.h"
#include "game/people/OverheadTiredUI.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PlayerBully.h"
#include "game/stations/GymEquipment.h"
#include "game/upgrades/EquipamentLevel.h"

namespace {

using testing_support::SoundHook;
using testing_support::TestWorld;

// Frames of exactly one physics step.
constexpr float kStep = 0.02f;
constexpr int kXpToGive = 30;
constexpr int kGymQueue = 4;
// The avatar waits here, clear of the equipment at the origin, until Touch moves it over.
const glm::vec3 kAway{30.0f, 0.0f, 30.0f};

// Rounds to the nearest whole frame, as the cast alone would drop a frame if the division came out
// just below a whole number. 3.0 seconds give 150 frames.
int FramesFor(double seconds) {
    return static_cast<int>(seconds / kStep + 0.5);
}

void StepTo(TestWorld& world, double seconds) {
    // Takes an absolute time, not a duration, and does nothing if that time has passed. The small
    // margin keeps a clock that is short only by rounding from running one extra frame.
    while (world.time().time < seconds - 1e-9) {
        world.Step(1, kStep);
    }
}

// A ragdoll that floats, so its velocity is the punch alone.
engine::PrefabRef RagdollTemplate() {
    return engine::Prefab::FromCode("ragdoll", [](engine::SceneObject& root) {
        auto* body = root.AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        root.AddComponent<ClientPunchRagdoll>()->secondsToPlayDestroy = 1.0f;
    });
}

// A training figure with every part wired through its hub; it lays no bills.
engine::PrefabRef FigureTemplate(float secondsOfLevel) {
    // Captured by value below, so the figure's template keeps hold of the ragdoll template after
    // this function returns.
    const engine::PrefabRef ragdoll = RagdollTemplate();
    return engine::Prefab::FromCode("figure", [=](engine::SceneObject& root) {
        engine::World& world = root.world();
        auto* volume = root.AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        root.AddComponent<engine::Rigidbody>();
        root.AddComponent<engine::Animator>();
        auto* hub = root.AddComponent<ClientBehaviour>();
        auto* client = root.AddComponent<Client>();
        client->xpToGive = kXpToGive;
        client->clientRagdoll = ragdoll;
        auto* meter = root.AddComponent<ClientTiredness>();
        meter->secondsOfLevel = secondsOfLevel;
        meter->feeltoStop = world.CreateObject("sweat", &root.transform());
        auto* animation = root.AddComponent<ClientAnimation>();
        // The name of the animator trigger that the tiredness test looks for when the meter is
        // full.
        animation->_ExerciseDone = "done";
        animation->cellphoneGraphics = world.CreateObject("phone", &root.transform());
        // Hidden at first, so its appearance marks the moment the client shows that it is done.
        animation->cellphoneGraphics->SetActive(false);
        auto* feels = root.AddComponent<ClientFeels>();
        feels->onTired = SoundHook("tired");
        feels->onRunning = SoundHook("running");
        engine::SceneObject* overhead = world.CreateObject("overhead", &root.transform());
        // Matches the full value of the meter, which ends at 10.
        overhead->AddComponent<engine::Slider>()->maxValue = 10.0f;
        auto* bar = overhead->AddComponent<OverheadTiredUI>();
        auto* bag = root.AddComponent<ClientBag>();
        // The parts reach one another through the hub, as Meter does further down, so each link
        // has to be set before the figure is used.
        hub->client = client;
        hub->clientTiredness = meter;
        hub->clientAnimation = animation;
        hub->clientFeels = feels;
        hub->overheadTiredUI = bar;
        hub->clientBag = bag;
    });
}

// The avatar with its punch trigger and a body (its first child) facing +x.
testing_support::Avatar BuildBully(engine::World& world) {
    testing_support::AvatarOptions options;
    options.withLevel = true;
    // Kept hidden until the trigger, animator and sounds are attached; SetActive at the end starts
    // it complete.
    options.show = false;
    testing_support::Avatar avatar = testing_support::BuildAvatar(world, options);
    avatar.object->transform().SetPosition(kAway);
    engine::SceneObject* body = world.CreateObject("body", &avatar.object->transform());
    // A quarter turn about y takes the forward direction from +z to +x. The ragdoll test relies on
    // this when it reads the punch from velocity.x.
    body->transform().SetLocalRotation(
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    avatar.object->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
    avatar.hub->playerBully = avatar.object->AddComponent<PlayerBully>();
    auto* animator = body->AddComponent<engine::Animator>();
    avatar.animations->_animation = animator;
    avatar.animations->_onPunching = "attack";
    avatar.feels->OnPunch = SoundHook("punch");
    avatar.object->SetActive(true);
    return avatar;
}

// A bought equipment whose arrival volume the figure stands in.
GymEquipment* BuildEquipment(engine::World& world) {
    engine::SceneObject* object = world.CreateObject("equipment");
    // Switched off while its parts are added, so that it becomes active with the preference name,
    // children and volume in place.
    object->SetActive(false);
    object->SetTag("EquipRunning");
    auto* volume = object->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    volume->size = glm::vec3(3.0f);
    auto* equipment = object->AddComponent<GymEquipment>();
    equipment->purchasedPref = "Treadmill";
    equipment->_moneyToGetnew = world.CreateObject("moneyToGet", &object->transform());
    equipment->waypointToUse = world.CreateObject("waypoint", &object->transform());
    object->SetActive(true);
    equipment->BecomePurchasedPref();
    return equipment;
}

// What the equipment does when its person arrives: the figure takes the person's place.
Client* StartTraining(engine::World& world, GymEquipment& equipment, float secondsOfLevel) {
    // Puts the equipment into the state it has during a workout: occupied, with the arrival volume
    // off so that nobody else arrives.
    equipment.inUse = true;
    equipment.SetVolume(false);
    equipment.canSpawn = true;
    engine::SceneObject* figure = FigureTemplate(secondsOfLevel)
                                      ->Instantiate(world, equipment.transform().position(),
                                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Client* client = figure->GetComponent<Client>();
    // The claim links the two sides, so that the equipment knows its client in claimedBy and can
    // be released when the client goes.
    client->ClaimEquipment(&equipment);
    return client;
}

ClientTiredness& Meter(const Client& client) {
    return *client.ClientBehaviour()->ClientTiredness();
}

struct Workout {
    // Members are built in the order of their declaration, so the world has to stay first: the
    // feedback recorder is constructed from it, and is destroyed before it.
    Workout() : feedback(world) {
        boosts = testing_support::BuildPropManager(world);
        dispatchers = station_fixtures::BuildDispatchers(world);
        station_fixtures::BuildQueue(world, kGymQueue, 5);
        avatar = BuildBully(world);
        equipment = BuildEquipment(world);
        // Enters the equipment in the gym dispatcher's list, from which the front of the gym queue
        // is later given its place.
        dispatchers.gym->gymEquipments.emplace_back(equipment);
    }
    void Touch() {
        avatar.object->transform().SetPosition(equipment->transform().position());
        // Two frames let the contact be noticed and the removal that may follow be completed
        // before the test looks.
        world.Step(2, kStep);
    }

    TestWorld world;
    testing_support::RecordingFeedback feedback;
    PropManager* boosts = nullptr;
    station_fixtures::Dispatchers dispatchers;
    testing_support::Avatar avatar;
    GymEquipment* equipment = nullptr;
};

TEST(Tiredness, MeterFillsLinearlyAndShowsDoneHalfAUnitEarly) {
    Workout gym;
    // With 9 seconds the meter runs from 1 to 10, one unit per second: 5 after 4 seconds, 9.5
    // after 8.5 and 10 after 9.
    Client* client = StartTraining(gym.world, *gym.equipment, 9.0f);
    const ClientTiredness& meter = Meter(*client);
    const engine::SceneObject& phone =
        *client->ClientBehaviour()->ClientAnimation()->cellphoneGraphics;

    // Building the scene may already have used time, so the later moments are measured from here.
    const double start = gym.world.time().time;
    StepTo(gym.world, start + 4.0);
    EXPECT_NEAR(meter.currentTired, 5.0f, 0.05f);
    // 8.46 and 8.54 lie two frames either side of 8.5 seconds, where the meter reaches 9.5 and the
    // client shows itself done.
    StepTo(gym.world, start + 8.46);
    EXPECT_FALSE(phone.activeSelf());
    EXPECT_EQ(gym.feedback.Count("sound", "tired"), 0);

    StepTo(gym.world, start + 8.54);
    EXPECT_TRUE(phone.activeSelf());
    EXPECT_EQ(gym.feedback.Count("sound", "tired"), 1);
    // Showing done and being tired are separate: the phone and the sound come at 9.5, the flag
    // only at the full 10.
    EXPECT_FALSE(meter.isTiredness);

    StepTo(gym.world, start + 8.96);
    EXPECT_FALSE(meter.isTiredness);
    StepTo(gym.world, start + 9.04);
    EXPECT_TRUE(meter.isTiredness);
    // An exact comparison, because the value is held at 10 and does not run past it.
    EXPECT_EQ(meter.currentTired, 10.0f);
    EXPECT_TRUE(client->gameObject().GetComponent<engine::Animator>()->IsTriggerSet("done"));

    // Three more seconds in the tired state must not play either sound again.
    gym.world.Step(FramesFor(3.0), kStep);
    EXPECT_EQ(gym.feedback.Count("sound", "tired"), 1);
    EXPECT_EQ(gym.feedback.Count("sound", "running"), 1);
}

// An upgrade bought mid-workout reaches the client only when it touches the equipment
// again; a panel gone after its last upgrade leaves the time as it was.
TEST(Tiredness, WorkoutTimeComesFromTheEquipmentsUpgradePanel) {
    Workout gym;
    engine::SceneObject* pad = gym.world.CreateObject("upgrade pad", &gym.equipment->transform());
    auto* panel = pad->AddComponent<EquipamentLevel>();
    panel->secondsToFinish = 4;
    // The template's 9 seconds are only the fallback; the panel on the equipment replaces them
    // with 4 in the first frame.
    Client* client = StartTraining(gym.world, *gym.equipment, 9.0f);
    gym.world.Step(1, kStep);
    EXPECT_EQ(Meter(*client).secondsOfLevel, 4.0f);

    panel->secondsToFinish = 2;
    gym.world.Step(2, kStep);
    EXPECT_EQ(Meter(*client).secondsOfLevel, 4.0f);
    // The volume was off during the workout, so switching it on makes client and equipment touch
    // anew, and the new time is read then.
    gym.equipment->SetVolume(true);
    gym.world.Step(2, kStep);
    EXPECT_EQ(Meter(*client).secondsOfLevel, 2.0f);

    gym.world.Destroy(panel);
    gym.equipment->SetVolume(false);
    // One frame with the volume off separates the two contacts, otherwise switching it on again
    // would not count as a new touch.
    gym.world.Step(1, kStep);
    gym.equipment->SetVolume(true);
    gym.world.Step(2, kStep);
    EXPECT_EQ(Meter(*client).secondsOfLevel, 2.0f);
}

TEST(Tiredness, TiredClientStaysRegisteredOnce) {
    Workout gym;
    Client* client = StartTraining(gym.world, *gym.equipment, 0.1f);
    // The client is tired after 0.1 seconds and stays so for about 145 frames, in which a
    // registration repeated each frame would pile up in the list.
    gym.world.Step(FramesFor(3.0), kStep);

    ASSERT_TRUE(Meter(*client).isTiredness);
    EXPECT_EQ(gym.boosts->npcList.size(), 1u);
    EXPECT_EQ(gym.boosts->npcList.front().get(), &client->gameObject());
}

TEST(Punch, WorkingClientIgnoresTheAvatarsTouch) {
    Workout gym;
    // 100 seconds keep the client at work throughout the test, so the touch finds it far from
    // tired.
    Client* client = StartTraining(gym.world, *gym.equipment, 100.0f);
    const engine::Ref<Client> alive(client);
    gym.world.Step(2, kStep);
    gym.Touch();

    EXPECT_TRUE(alive);
    EXPECT_FALSE(client->isDead());
    EXPECT_EQ(gym.avatar.level->currentXPAmount, 0.0f);
    EXPECT_EQ(gym.feedback.Count("sound", "punch"), 0);
    EXPECT_TRUE(gym.equipment->inUse);
}

TEST(Punch, TouchingATiredClientPunchesItAwayAndLetsTheNextOneIn) {
    Workout gym;
    Client* client = StartTraining(gym.world, *gym.equipment, 0.1f);
    const engine::Ref<Client> alive(client);
    gym.world.Step(1, kStep);
    PeopleBasics* next = station_fixtures::BuildPerson(gym.world).basics;
    next->GoToNextQueue(kGymQueue);
    // One second covers the workout of 0.1 seconds and gives the next person time to be placed at
    // the front of the queue.
    gym.world.Step(FramesFor(1.0), kStep);
    ASSERT_TRUE(Meter(*client).isTiredness);
    ASSERT_EQ(next->qpos, 1);
    // Nobody may hold the equipment yet, otherwise the handover at the end would prove nothing.
    ASSERT_FALSE(gym.equipment->people);
    gym.Touch();

    // The client object is gone here, so the raw pointer must not be used from this point on.
    EXPECT_FALSE(alive);
    EXPECT_EQ(gym.avatar.level->currentXPAmount, static_cast<float>(kXpToGive));
    EXPECT_EQ(gym.feedback.Count("sound", "punch"), 1);
    const auto* animator = gym.avatar.animations->_animation.get();
    EXPECT_TRUE(animator->IsTriggerSet("attack"));
    EXPECT_EQ(gym.world.FindObjectsOfType<ClientPunchRagdoll>().size(), 1u);
    // Both outcomes are fine: the entry is removed, or it stays as a reference that has become
    // empty.
    EXPECT_TRUE(gym.boosts->npcList.empty() || !gym.boosts->npcList.front());

    const GymEquipment& equipment = *gym.equipment;
    EXPECT_FALSE(equipment.canSpawn);
    EXPECT_FALSE(equipment.claimedBy);
    EXPECT_FALSE(equipment._moneyToGetnew->activeSelf());
    EXPECT_TRUE(equipment.GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(equipment.people.get(), next) << "the gym queue's front takes the equipment";
    // Occupied again, but now by the person from the queue; the punched client's claim was cleared
    // above.
    EXPECT_TRUE(equipment.inUse);
}

TEST(Punch, TwoPunchesInOneFrameGiveExperienceOnce) {
    Workout gym;
    Client* client = StartTraining(gym.world, *gym.equipment, 0.1f);
    gym.world.Step(FramesFor(1.0), kStep);
    ASSERT_TRUE(Meter(*client).isTiredness);

    client->GetPunched();
    // The first punch leaves the object in place until the frame ends, so a second call can still
    // reach it and must have no effect.
    client->GetPunched();
    gym.world.Step(1, kStep);

    EXPECT_EQ(gym.avatar.level->currentXPAmount, static_cast<float>(kXpToGive));
    EXPECT_EQ(gym.world.FindObjectsOfType<ClientPunchRagdoll>().size(), 1u);
}

// A client that never exercised keeps its claim; only the destruction ends it.
TEST(Punch, ClientNotExercisingKeepsTheClaimUntilItIsGone) {
    Workout gym;
    Client* client = StartTraining(gym.world, *gym.equipment, 0.1f);
    // Set before the first frame, so the client counts as not exercising for the whole test.
    client->isNotExcercising = true;
    gym.world.Step(FramesFor(1.0), kStep);
    client->GetPunched();
    // Checked before the next frame, while the punched client still exists. The claim empties only
    // when the frame below has destroyed it.
    EXPECT_EQ(gym.equipment->claimedBy.get(), client);
    gym.world.Step(1, kStep);
    EXPECT_FALSE(gym.equipment->claimedBy);
}

TEST(Ragdoll, ImpulseFollowsTheAvatarsBodyInStepsOfOneHundred) {
    Workout gym;
    const engine::PrefabRef ragdoll = RagdollTemplate();
    std::vector<engine::Rigidbody*> bodies;
    // With ten equally likely strengths, the chance that 200 draws miss one of them is about 10 *
    // 0.9^200, or 7 in a billion. The ragdolls have no colliders, so they can share one spot
    // without pushing each other.
    for (int i = 0; i < 200; ++i) {
        bodies.push_back(ragdoll
                             ->Instantiate(gym.world, glm::vec3(0.0f, 5.0f, 0.0f),
                                           glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
                             ->GetComponent<engine::Rigidbody>());
    }
    gym.world.Step(1, kStep);

    std::set<int> strengths;
    for (const engine::Rigidbody* body : bodies) {
        // Rounded first, because float error could leave 3500 as 3499.9998 and spoil the remainder
        // check. The avatar stands diagonally from the ragdolls, so a push along x alone shows
        // that its body's facing decides the direction.
        const int strength = static_cast<int>(std::lround(body->velocity.x));
        EXPECT_NEAR(body->velocity.y, 0.0f, 1e-3f);
        // A wider margin than for y: at speeds above 4000 even a tiny error in the turned
        // direction leaves a visible remainder in z.
        EXPECT_NEAR(body->velocity.z, 0.0f, 0.05f);
        EXPECT_EQ(strength % 100, 0) << strength;
        EXPECT_GE(strength, 3500);
        EXPECT_LE(strength, 4400);
        strengths.insert(strength);
    }
    EXPECT_EQ(strengths.size(), 10u) << "every step from 3500 to 4400 is drawn";
}

}  // namespace
