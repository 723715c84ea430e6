/*
 * Checks how a spawner sends people into the street: one wave at the start, further waves on a
 * timer that runs only while the avatar is far off, and a walking target chosen by the spawner's
 * number. AddSpawner gives the tests the same settings, so they differ in the avatar's distance,
 * the spawner's height and that number. People are counted by searching the world, as the
 * spawner's own living count is back at zero once they have started.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PeopleTestWorld.h"
#include "engine/data/Prefab.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Animator.h"
#include "game/people/Generator_Enemie.h"
#include "game/people/PeopleAnimFeel.h"

namespace {

using people_testing::HeadsTo;
using people_testing::PeopleWorld;

// The largest coordinate among the street ends tested below is 68.2; the floor has to stay larger
// than that for paths to reach them.
constexpr float kStreetFloor = 75.0f;  // reaches both street ends

std::shared_ptr<engine::Prefab> PersonTemplate() {
    return engine::Prefab::FromCode("person", [](engine::SceneObject& root) {
        root.SetTag("People");
        root.AddComponent<engine::NavMeshAgent>();
        root.AddComponent<engine::Animator>();
        // Added before PeopleBasics so that the link can be set in the next statement.
        auto* feel = root.AddComponent<PeopleAnimFeel>();
        root.AddComponent<PeopleBasics>()->peopleAnimFeel = feel;
    });
}

Generator_Enemie* AddSpawner(PeopleWorld& scene, const glm::vec3& at, int myGenNumber) {
    engine::SceneObject* object = scene.world.CreateHidden("spawner");
    object->transform().SetPosition(at);
    auto* spawner = object->AddComponent<Generator_Enemie>();
    // Three people per wave, a wave every 4 seconds, a distance of 30 units for the avatar to
    // count as far, and a radius of 2 for the spawn positions. The tests' times and distances are
    // worked out from these values.
    spawner->enemiesNumber = 3;
    spawner->timeToRespawn = 4.0f;
    spawner->distancetospawn = 30.0f;
    spawner->generationDistance = 2.0f;
    spawner->myGenNumber = myGenNumber;
    spawner->enemiesToGen = {PersonTemplate(), PersonTemplate()};
    object->SetActive(true);
    return spawner;
}

int PeopleCount(const PeopleWorld& scene) {
    return static_cast<int>(scene.world.FindObjectsOfType<PeopleBasics>().size());
}

TEST(Spawner, SendsAWaveAtStartWhereverTheAvatarIs) {
    // 40 lies beyond the spawn distance of 30 and 20 within it; the first wave must come in both
    // cases.
    for (const float avatarDistance : {40.0f, 20.0f}) {
        SCOPED_TRACE(avatarDistance);
        PeopleWorld scene;
        scene.AddAvatar(3, {avatarDistance, 0.0f, 0.0f});
        // Raised by 5 so that a person placed at the spawner's own height would show up in the
        // check of y.
        const glm::vec3 spawnerAt(0.0f, 5.0f, 0.0f);
        Generator_Enemie* spawner = AddSpawner(scene, spawnerAt, 1);
        scene.world.Step(2);

        const std::vector<PeopleBasics*> people = scene.world.FindObjectsOfType<PeopleBasics>();
        ASSERT_EQ(people.size(), 3u);
        for (const PeopleBasics* person : people) {
            const glm::vec3 at = person->transform().position();
            EXPECT_EQ(at.y, 0.0f) << "people stand on the street, not at the spawner's height";
            // Only the horizontal distance counts, with a small allowance for float rounding at
            // the edge.
            EXPECT_LE(glm::length(glm::vec2(at.x, at.z)), spawner->generationDistance + 1e-4f);
            EXPECT_EQ(person->myGen.get(), spawner);
        }
        EXPECT_EQ(spawner->numberOfLivingEnemies, 0) << "each person counts itself off at start";
    }
}

TEST(Spawner, SpawnsAWaveEachRespawnTimeOnlyWhileTheAvatarIsFarAway) {
    PeopleWorld scene;
    scene.AddAvatar(3, {40.0f, 0.0f, 0.0f});
    Generator_Enemie* spawner = AddSpawner(scene, {0.0f, 0.0f, 0.0f}, 3);
    scene.world.Step(2);
    ASSERT_EQ(PeopleCount(scene), 3);

    // Slightly more than one respawn time of 4 seconds, so exactly one more wave of three is due.
    scene.world.RunFor(4.1);
    EXPECT_EQ(PeopleCount(scene), 6);
    scene.world.RunFor(4.1);
    EXPECT_EQ(PeopleCount(scene), 9);

    // Close by, the timer holds its value and nobody comes.
    scene.world.RunFor(1.5);
    const float held = spawner->timer;
    scene.avatar.object->transform().SetPosition({20.0f, 0.0f, 0.0f});
    // Ten seconds would be enough for two waves if the timer kept running.
    scene.world.RunFor(10.0);
    EXPECT_EQ(PeopleCount(scene), 9);
    EXPECT_EQ(spawner->timer, held);

    scene.avatar.object->transform().SetPosition({40.0f, 0.0f, 0.0f});
    // The timer resumes from the held value, so 4.0 - held seconds are left. The run stops 0.1
    // short of that, and the next 0.2 carries it 0.1 past the moment of the wave.
    scene.world.RunFor(4.0 - held - 0.1);
    EXPECT_EQ(PeopleCount(scene), 9);
    scene.world.RunFor(0.2);
    EXPECT_EQ(PeopleCount(scene), 12);
}

TEST(Spawner, SendsItsPeopleWalkingToItsStreetEndOrLeavesThemStanding) {
    struct Case {
        int myGenNumber;
        bool walks;
        glm::vec2 streetEnd;
    };
    const Case cases[] = {{1, true, {68.2f, -50.8f}}, {2, true, {-27.4f, -50.8f}}, {3, false, {}}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.myGenNumber);
        PeopleWorld scene(kStreetFloor);
        // About 57 units from the spawner, far enough not to get in the way.
        scene.AddAvatar(3, {40.0f, 0.0f, 40.0f});
        AddSpawner(scene, {0.0f, 0.0f, 0.0f}, each.myGenNumber);
        scene.world.Step(30);
        for (const PeopleBasics* person : scene.world.FindObjectsOfType<PeopleBasics>()) {
            if (each.walks) {
                EXPECT_TRUE(HeadsTo(*person, each.streetEnd.x, each.streetEnd.y));
            } else {
                EXPECT_FALSE(person->agent->hasPath());
            }
            // The animation flag has to agree with the movement, so people without a destination
            // must not play the walk.
            EXPECT_EQ(person->GetComponent<engine::Animator>()->GetBool("IsWalking"), each.walks);
        }
    }
}

}  // namespace
