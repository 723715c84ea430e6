/*
 * Follows money from the floor to the player and from a payment to a station. The first test moves
 * an avatar on and off a bill and checks credit, hook and the staged removal of graphic and bill.
 * The second lets a magnet bill fly and records every new offset until it is gone. Both advance
 * one physics step per frame, so touches and timings fall on known frames.
 */
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "GameFixtures.h"
#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/money/MagnetMoney.h"
#include "game/money/MoneyCollectible.h"

namespace {

using testing_support::Avatar;
using testing_support::TestWorld;

constexpr float kStep = 0.02f;  // one physics step a frame
const glm::vec3 kAway{30.0f, 0.0f, 0.0f};

struct FloorBill {
    MoneyCollectible* bill = nullptr;
    engine::SceneObject* graphic = nullptr;
};

// The object stays hidden until every field is set, then wakes fully configured with its trigger,
// body and graphic in place.
FloorBill BuildFloorBill(TestWorld& world, int value) {
    FloorBill built;
    engine::SceneObject* object = world.CreateHidden("bill");
    object->AddComponent<engine::BoxCollider>()->isTrigger = true;
    object->AddComponent<engine::Rigidbody>();
    built.graphic = world.CreateObject("graphic", &object->transform());
    built.bill = object->AddComponent<MoneyCollectible>();
    built.bill->moneyToGive = value;
    built.bill->destroyGraphic = built.graphic;
    built.bill->timeBeforeSelfDestruct = 0.3f;
    built.bill->feelGone = testing_support::SoundHook("pickup");
    object->SetActive(true);
    return built;
}

Avatar BuildTouchingAvatar(TestWorld& world) {
    testing_support::AvatarOptions options;
    // The avatar is held inactive until it has its collider and stands far off, so it cannot touch
    // a bill before the test moves it.
    options.show = false;
    Avatar avatar = testing_support::BuildAvatar(world, options);
    avatar.object->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
    avatar.object->transform().SetPosition(kAway);
    avatar.object->SetActive(true);
    return avatar;
}

TEST(MoneyCollectible, ABillTouchedTwiceCreditsOnceAndPlaysItsHookEachTime) {
    TestWorld world;
    testing_support::RecordingFeedback feedback(world);
    testing_support::BuildPropManager(world);
    Avatar avatar = BuildTouchingAvatar(world);
    FloorBill floor = BuildFloorBill(world, 10);
    world.Step(1, kStep);

    // Leaving for a step between the touches ends the overlap, so the second visit is a new
    // trigger entry and not a continued one.
    for (int touch = 0; touch < 2; ++touch) {
        avatar.object->transform().SetPosition(floor.bill->transform().position());
        world.Step(1, kStep);
        avatar.object->transform().SetPosition(kAway);
        world.Step(1, kStep);
    }
    EXPECT_EQ(avatar.money->currentMoney, 10);
    // The flag is false once the credit has been given, which is why the second touch plays the
    // hook but leaves the balance at 10.
    EXPECT_FALSE(floor.bill->runOnce);
    EXPECT_EQ(feedback.Count("sound", "pickup"), 2);
    EXPECT_TRUE(floor.bill->collected);

    // References are taken while both objects live, since floor's raw pointers may no longer be
    // followed once they are destroyed.
    const engine::Ref<engine::SceneObject> graphic(floor.graphic);
    const engine::Ref<engine::SceneObject> bill(&floor.bill->gameObject());
    // Removal has two stages: the graphic goes within the 0.3 second delay, while the bill's own
    // object outlasts it and goes during the further 1.1 seconds.
    world.RunFor(0.3, kStep);
    EXPECT_FALSE(engine::IsAlive(graphic));
    EXPECT_TRUE(engine::IsAlive(bill));
    world.RunFor(1.1, kStep);
    EXPECT_FALSE(engine::IsAlive(bill));
    EXPECT_EQ(avatar.money->currentMoney, 10);
}

TEST(MagnetMoney, ThePositivePartsOfTheOffsetCloseInEveryFifthOfASecond) {
    TestWorld world;
    engine::SceneObject* station = world.CreateObject("station");
    station->transform().SetPosition(glm::vec3(0.0f, 0.0f, 200.0f));
    engine::SceneObject* object = world.CreateHidden("paidBill");
    object->AddComponent<engine::Rigidbody>();
    MagnetMoney* bill = object->AddComponent<MagnetMoney>();
    bill->followPointOffset = glm::vec3(1.2f, 0.0f, -0.3f);
    object->SetActive(true);
    bill->Initiate(station);

    std::vector<glm::vec3> offsets{bill->followPointOffset};
    const engine::Ref<engine::SceneObject> flying(object);
    // The alive check comes first because bill points into the flying object. The one second limit
    // ends the loop even if the bill is never removed.
    while (engine::IsAlive(flying) && world.time().time < 1.0) {
        // Only a changed offset is recorded, so the list holds one entry per change however many
        // frames lie between: x goes 1.2, 0.7, 0.2, in steps of 0.5, while the negative z stays at
        // -0.3.
        if (bill->followPointOffset != offsets.back()) {
            offsets.push_back(bill->followPointOffset);
        }
        world.Step(1, kStep);
    }
    ASSERT_GE(offsets.size(), 3u);
    EXPECT_NEAR(offsets[1].x, 0.7f, 1e-5f);
    EXPECT_NEAR(offsets[2].x, 0.2f, 1e-5f);
    for (const glm::vec3& offset : offsets) {
        EXPECT_FLOAT_EQ(offset.y, 0.0f);
        EXPECT_FLOAT_EQ(offset.z, -0.3f);
    }
    EXPECT_FALSE(engine::IsAlive(flying));
    EXPECT_NEAR(world.time().time, 0.5, 0.05);
}

}  // namespace
