/*
 * Tests the waiting line of Qmanager and the way people join and leave it. Each spot handed out
 * lies one step of the direction beyond the last, and LeaveQ puts the count and the marker back to
 * the start. When someone leaves for another place, the line is emptied and filled again in the
 * order people registered. Tests with people step the world once first, because queues and people
 * register at a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PeopleTestWorld.h"
#include "engine/Log.h"

namespace {

using people_testing::HeadsTo;
using people_testing::PeopleWorld;

constexpr int kLockerQueue = 3;

TEST(Queue, HandsOutSpotsAlongItsLineThenNoneAndLogsFillQueue) {
    PeopleWorld scene;
    // The line starts at x = 2 and runs along x, so its three spots are at x = 3, 4 and 5.
    Qmanager* queue = scene.AddQueue(kLockerQueue, 3, {2.0f, 0.0f, 5.0f});
    std::vector<PeopleBasics*> people;
    for (int i = 0; i < 4; ++i) {
        people.push_back(scene.AddPerson({-5.0f, 0.0f, static_cast<float>(i)}));
    }
    scene.world.Step();

    for (int i = 0; i < 3; ++i) {
        people[i]->GoToNextQueue(kLockerQueue);
        EXPECT_EQ(people[i]->qpos, i + 1);
        EXPECT_EQ(people[i]->myQueue.get(), queue);
        EXPECT_TRUE(HeadsTo(*people[i], 2.0f + (i + 1), 5.0f));
    }

    // Capturing starts after the three successful joins, so the one error counted below belongs to
    // the fourth person.
    engine::LogCapture log;
    PeopleBasics* late = people[3];
    late->GoToNextQueue(kLockerQueue);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "FillQueue"), 1);
    // Place 0 means no spot in the line, as places count from 1.
    EXPECT_EQ(late->qpos, 0);
    EXPECT_FALSE(late->agent->hasPath());
    // It keeps the stage, so the next rebuild of the queue picks it up.
    EXPECT_EQ(late->myNumber, kLockerQueue);
    EXPECT_EQ(queue->currentSlots, 3);
}

TEST(Queue, LeaveQEmptiesTheRecordAndPutsTheMarkerBack) {
    PeopleWorld scene;
    const glm::vec3 start(1.0f, 0.0f, -2.0f);
    Qmanager* queue = scene.AddQueue(kLockerQueue, 3, start, {0.0f, 0.0f, 1.5f});
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(queue->FillQ(), nullptr);
    }

    // Three fills have moved the marker by 3 × 1.5 along z, from -2 to 2.5; emptying the line must
    // undo that.
    queue->LeaveQ();
    EXPECT_EQ(queue->currentSlots, 0);
    EXPECT_EQ(queue->MyPos()->transform().position(), start);

    engine::SceneObject* spot = queue->FillQ();
    ASSERT_NE(spot, nullptr);
    // The first spot is one step past the start, at z = -0.5, and not on the start itself.
    EXPECT_EQ(spot->transform().position(), start + glm::vec3(0.0f, 0.0f, 1.5f));
    EXPECT_EQ(queue->GetPos(), 1);
}

TEST(Queue, IsRebuiltInRegistrationOrderWhenSomeoneLeaves) {
    PeopleWorld scene;
    scene.AddQueue(kLockerQueue, 5);
    PeopleBasics* a = scene.AddPerson({-5.0f, 0.0f, 0.0f}, false, 0.0f, "A");
    PeopleBasics* b = scene.AddPerson({-5.0f, 0.0f, 1.0f}, false, 0.0f, "B");
    PeopleBasics* c = scene.AddPerson({-5.0f, 0.0f, 2.0f}, false, 0.0f, "C");
    engine::SceneObject* locker = scene.world.CreateObject("locker spot");
    locker->transform().SetPosition({10.0f, 0.0f, 10.0f});
    scene.world.Step();

    // They join in the reverse of the order in which they registered, so the two orders can be
    // told apart after the rebuild.
    c->GoToNextQueue(kLockerQueue);
    b->GoToNextQueue(kLockerQueue);
    a->GoToNextQueue(kLockerQueue);
    ASSERT_EQ(c->qpos, 1);
    ASSERT_EQ(b->qpos, 2);
    ASSERT_EQ(a->qpos, 3);

    // No step follows, so the rebuild has to happen within this call.
    c->GoToPlace(locker, kLockerQueue);

    EXPECT_EQ(c->qpos, 0);
    EXPECT_EQ(c->myNumber, 0);
    EXPECT_TRUE(HeadsTo(*c, 10.0f, 10.0f));
    // A registered first, so it overtakes B.
    EXPECT_EQ(a->qpos, 1);
    EXPECT_TRUE(HeadsTo(*a, 1.0f, 0.0f));
    EXPECT_EQ(b->qpos, 2);
    EXPECT_TRUE(HeadsTo(*b, 2.0f, 0.0f));
    // C still refers to the queue it left, and that queue now counts the two who remain.
    EXPECT_EQ(c->myQueue->currentSlots, 2);
}

TEST(Queue, RaisingSlotsByTwoLetsExactlyTwoMoreIn) {
    PeopleWorld scene;
    Qmanager* queue = scene.AddQueue(kLockerQueue, 3);
    std::vector<PeopleBasics*> people;
    for (int i = 0; i < 6; ++i) {
        people.push_back(scene.AddPerson({-5.0f, 0.0f, static_cast<float>(i)}));
    }
    scene.world.Step();
    for (int i = 0; i < 3; ++i) {
        people[i]->GoToNextQueue(kLockerQueue);
    }
    engine::LogCapture log;

    // The line is not rebuilt: the next spots continue at x = 4 and x = 5 behind the three people
    // already standing there.
    queue->slots += 2;
    for (int i = 3; i < 6; ++i) {
        people[i]->GoToNextQueue(kLockerQueue);
    }

    EXPECT_EQ(people[3]->qpos, 4);
    EXPECT_EQ(people[4]->qpos, 5);
    EXPECT_TRUE(HeadsTo(*people[4], 5.0f, 0.0f));
    // The sixth person finds five of five places taken and gets the same refusal as in any full
    // queue.
    EXPECT_EQ(people[5]->qpos, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "FillQueue"), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(people[i]->qpos, i + 1) << "nobody already queued moves";
    }
}

TEST(Queue, IsFoundOnlyByAnIdItCarriesExactly) {
    PeopleWorld scene;
    // Registered before the queue with id 2, so a lookup that cut 2.5 down to 2 would return this
    // one first.
    Qmanager* halfway = scene.AddQueue(2.5f, 3);
    Qmanager* reception = scene.AddQueue(2.0f, 3);
    Qmanager* lockers = scene.AddQueue(3.0f, 3);
    scene.AddQueue(4.0f, 3);
    Qmanager* hidden = scene.AddQueue(6.0f, 3);
    // Hidden before the first frame, so it is not registered, and looking up 6 finds nothing.
    hidden->gameObject().SetActive(false);
    scene.world.Step();

    struct Case {
        int id;
        const Qmanager* expected;
    };
    const Case cases[] = {{2, reception}, {3, lockers}, {5, nullptr}, {6, nullptr}};
    for (const Case& each : cases) {
        EXPECT_EQ(scene.queues->GetQueue(each.id), each.expected) << "id " << each.id;
    }
    EXPECT_NE(scene.queues->GetQueue(2), halfway);

    // Joining a queue nobody carries hands out nothing and logs nothing.
    PeopleBasics* person = scene.AddPerson({0.0f, 0.0f, 0.0f});
    scene.world.Step();
    engine::LogCapture log;
    person->GoToNextQueue(5);
    // The number is stored even though no queue has it; only the place stays 0.
    EXPECT_EQ(person->myNumber, 5);
    EXPECT_EQ(person->qpos, 0);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
