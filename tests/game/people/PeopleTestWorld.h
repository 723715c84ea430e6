#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "GameFixtures.h"
#include "TestWorld.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/people/AllQueues.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/people/Qmanager.h"

namespace people_testing {

// Destinations are put on the mesh, which may shift them by a hair.
inline constexpr float kNear = 0.01f;

// A flat floor around the origin, the queue registry, the people list and, when asked
// for, an avatar with a follower limit. The street ends need a floor of 70 or more.
class PeopleWorld {
public:
    explicit PeopleWorld(float floorHalfSize = 25.0f) {
        const float h = floorHalfSize;
        world.GetService<engine::NavigationService>().Rebuild(
            {engine::NavBox{{-h, -0.5f, -h}, {h, 0.0f, h}, true}});
        queues = world.CreateObject("AllQueues")->AddComponent<AllQueues>();
        people = world.CreateObject("PeopleManager")->AddComponent<PeopleManager>();
    }

    // Queues register at the first frame, so add them before stepping.
    Qmanager* AddQueue(float id, int slots, const glm::vec3& start = glm::vec3(0.0f),
                       const glm::vec3& dir = glm::vec3(1.0f, 0.0f, 0.0f)) {
        engine::SceneObject* marker = world.CreateObject("tail");
        marker->transform().SetPosition(start);
        engine::SceneObject* object = world.CreateHidden("queue");
        object->SetTag("Queue");
        auto* queue = object->AddComponent<Qmanager>();
        queue->myNumber = id;
        queue->myPos = marker;
        queue->myDir = dir;
        queue->slots = slots;
        object->SetActive(true);
        return queue;
    }

    // A person standing at `at`; it registers with the people list at the next frame.
    PeopleBasics* AddPerson(const glm::vec3& at, bool canIFollow = false,
                            float visionDistance = 0.0f, const std::string& name = "person") {
        engine::SceneObject* object = world.CreateHidden(name);
        object->SetTag("People");
        object->transform().SetPosition(at);
        object->AddComponent<engine::NavMeshAgent>();
        object->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        auto* person = object->AddComponent<PeopleBasics>();
        person->canIFollow = canIFollow;
        person->visionDistance = visionDistance;
        object->SetActive(true);
        return person;
    }

    // A trigger volume tagged `tag` (the gym entrance or a street end).
    engine::BoxCollider* AddVolume(const std::string& tag, const glm::vec3& at,
                                   const glm::vec3& size = glm::vec3(2.0f)) {
        engine::SceneObject* object = world.CreateObject(tag);
        object->SetTag(tag);
        object->transform().SetPosition(at);
        auto* volume = object->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = size;
        return volume;
    }

    Player_Basics* AddAvatar(int maxFollowers, const glm::vec3& at = glm::vec3(0.0f)) {
        testing_support::AvatarOptions options;
        options.withMovement = true;
        options.show = false;
        avatar = testing_support::BuildAvatar(world, options);
        avatar.object->transform().SetPosition(at);
        avatar.basics->maxNumOfpeoplesFollowing = maxFollowers;
        avatar.object->SetActive(true);
        return avatar.basics;
    }

    // Frames until `done` holds, `before` checked ahead of each; false when it never does.
    template <class Done, class Before>
    bool StepUntil(Done done, Before before, int maxFrames = 120) {
        for (int i = 0; i < maxFrames; ++i) {
            before();
            world.Step();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    template <class Done>
    bool StepUntil(Done done, int maxFrames = 120) {
        return StepUntil(
            done, [] {}, maxFrames);
    }

    testing_support::TestWorld world;
    AllQueues* queues = nullptr;
    PeopleManager* people = nullptr;
    testing_support::Avatar avatar;
};

// Whether the person's agent is heading for (x, z) on the floor plane.
inline ::testing::AssertionResult HeadsTo(const PeopleBasics& person, float x, float z) {
    const engine::NavMeshAgent* agent = person.agent.get();
    if (agent == nullptr || !agent->hasPath()) {
        return ::testing::AssertionFailure() << "it is heading nowhere";
    }
    const glm::vec3 d = agent->destination();
    if (std::abs(d.x - x) > kNear || std::abs(d.z - z) > kNear) {
        return ::testing::AssertionFailure() << "it is heading for (" << d.x << ", " << d.z << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace people_testing
