#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/scene/Component.h"
#include "sim/TaskCooldowns.h"

namespace {

struct Bill : engine::Component {};

// A bill given up on is left alone until its time is up; once it is gone, whatever the
// allocator next puts at its address (here: the address itself) is not held for it.
TEST(TaskCooldowns, HoldATargetOnlyWhileItLivesAndItsTimeLasts) {
    testing_support::TestWorld world;
    Bill* given = world.CreateObject("given up")->AddComponent<Bill>();
    Bill* other = world.CreateObject("other")->AddComponent<Bill>();
    TaskCooldowns cooldowns;
    cooldowns.Add(-1, given, 30.0, 0.0);
    cooldowns.Add(4, nullptr, 10.0, 0.0);

    EXPECT_TRUE(cooldowns.Holds(-1, given, 5.0));
    EXPECT_FALSE(cooldowns.Holds(-1, other, 5.0));
    EXPECT_TRUE(cooldowns.Holds(4, nullptr, 5.0));
    EXPECT_FALSE(cooldowns.Holds(4, nullptr, 10.0));
    EXPECT_FALSE(cooldowns.Holds(-1, given, 30.0));

    const engine::Component* freedAt = given;
    world.Destroy(&given->gameObject());
    world.Step();
    EXPECT_FALSE(cooldowns.Holds(-1, freedAt, 5.0));
}

}  // namespace
