/*
 * Pins two ways of handling a shared instance. A SingletonBase type registers when it wakes, falls
 * back to a scene search when nothing is registered, and removes the object of a later duplicate;
 * PlayerBehaviour and PropManager simply let the latest one to wake win. Construction batches and
 * hidden objects hold back waking, which lets the tests see the state before registration.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/scene/World.h"
#include "game/boosts/PropManager.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/SingletonBase.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using testing_support::TestWorld;

class Manager : public SingletonBase<Manager> {};
class Passenger : public engine::Component {};

TEST(SingletonBase, AMissSearchesTheSceneWithoutKeepingWhatItFound) {
    TestWorld world;
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(world.objectCount(), 0u) << "a miss creates nothing";

    // Inside a batch the component exists but has not woken, so nothing registered.
    engine::World::ConstructionBatch batch(world);
    SceneObject* object = world.CreateObject("manager");
    Manager* unregistered = object->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), unregistered);
    // An inactive object is not found by the search, so a null answer here can only mean that the
    // hit above was not cached.
    object->SetActive(false);
    EXPECT_EQ(Manager::Instance(), nullptr) << "the search result was stored";
}

TEST(SingletonBase, ASecondInstanceRemovesItsWholeObject) {
    TestWorld world;
    Manager* first = world.CreateObject("first")->AddComponent<Manager>();

    // Created hidden so that both components are attached before either wakes. The passenger has
    // no part in the singleton and shows that the whole object goes, not just the duplicate
    // component.
    SceneObject* second = world.CreateHidden("second");
    Ref<Passenger> passenger = second->AddComponent<Passenger>();
    second->AddComponent<Manager>();
    second->SetActive(true);
    Ref<SceneObject> secondRef = second;
    world.Step();

    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(passenger);
    EXPECT_EQ(Manager::Instance(), first);
}

TEST(SingletonBase, AfterTheRegisteredOneIsDestroyedTheSearchAndTheNextOneTakeOver) {
    TestWorld world;
    SceneObject* first = world.CreateObject("first");
    first->AddComponent<Manager>();
    // The step completes the destruction; only then is the registered instance expected to be
    // gone.
    world.Destroy(first);
    world.Step();
    EXPECT_EQ(Manager::Instance(), nullptr);

    Manager* next = nullptr;
    {
        engine::World::ConstructionBatch batch(world);
        next = world.CreateObject("next")->AddComponent<Manager>();
        EXPECT_EQ(Manager::Instance(), next) << "found by the search before it wakes";
    }
    world.Step();
    // Surviving a step matters here: a duplicate would have been removed by now.
    EXPECT_TRUE(Ref<Manager>(next)) << "the destroyed one does not count as a live instance";
    EXPECT_EQ(Manager::Instance(), next);

    // The next one registered itself: a later copy now counts as the duplicate.
    Ref<SceneObject> late = world.CreateObject("late");
    late->AddComponent<Manager>();
    world.Step();
    EXPECT_FALSE(late);
    EXPECT_EQ(Manager::Instance(), next);
}

TEST(StaticInstances, TheLatestHubAndBoostManagerToWakeWin) {
    TestWorld world;
    PlayerBehaviour* firstHub = world.CreateObject("a")->AddComponent<PlayerBehaviour>();
    PropManager* firstManager = world.CreateObject("b")->AddComponent<PropManager>();
    EXPECT_EQ(PlayerBehaviour::Instance(), firstHub);
    EXPECT_EQ(PropManager::instance(), firstManager);

    PlayerBehaviour* secondHub = world.CreateObject("c")->AddComponent<PlayerBehaviour>();
    PropManager* secondManager = world.CreateObject("d")->AddComponent<PropManager>();
    world.Step();
    EXPECT_EQ(PlayerBehaviour::Instance(), secondHub);
    EXPECT_EQ(PropManager::instance(), secondManager);
    EXPECT_EQ(world.objectCount(), 4u) << "no duplicate check";
}

}  // namespace
