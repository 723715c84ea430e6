/*
 * Checks that RememberedVolumeCentre never hands back a stale answer. Each case fills the memory
 * from a pad, makes one change, and compares the next remembered answer with a fresh VolumeCentre
 * of the same object. The cases cover the pose, the colliders' fields, colliders coming and going,
 * and a switch to another object.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/SameBits.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/guide/VolumeCentre.h"

namespace {

using engine::BoxCollider;
using engine::SceneObject;
using testing_support::TestWorld;

// A pad with a solid box and a trigger box behind it, another object beside it, and the
// pad's centre remembered before one change is made to them.
struct Pads {
    TestWorld world;
    SceneObject* pad = world.CreateObject("pad");
    SceneObject* other = world.CreateObject("other");
    BoxCollider* solid = pad->AddComponent<BoxCollider>();
    BoxCollider* trigger = pad->AddComponent<BoxCollider>();
    RememberedVolumeCentre remembered;

    Pads() {
        pad->transform().SetLocalPosition({1.0f, 0.5f, 2.0f});
        trigger->isTrigger = true;
        trigger->size = {3.0f, 1.0f, 2.0f};
        // The offset moves the trigger's middle away from the pad's own origin, so the two cannot
        // be mistaken for each other.
        trigger->center = {0.25f, 0.0f, 0.0f};
        other->transform().SetLocalPosition({-4.0f, 0.0f, 7.0f});
        other->AddComponent<BoxCollider>()->isTrigger = true;
    }
};

struct Change {
    std::string name;
    std::function<void(Pads&)> apply;
    bool readOther = false;  // the change is reading another object with the same memory
};

class RememberedVolumeCentreFollows : public testing::TestWithParam<Change> {};

TEST_P(RememberedVolumeCentreFollows, WhatWorkingItOutAfreshGives) {
    Pads pads;
    // This first read fills the memory; without it the later read would have nothing old to return
    // and every case would pass.
    pads.remembered.Of(*pads.pad);
    GetParam().apply(pads);
    const SceneObject& read = GetParam().readOther ? *pads.other : *pads.pad;
    const glm::vec3 fresh = VolumeCentre(read);
    const glm::vec3 again = pads.remembered.Of(read);
    // Compared bit for bit rather than within a tolerance, so remembering must not alter the
    // result even by rounding.
    EXPECT_TRUE(engine::SameBits(again, fresh))
        << again.x << "," << again.y << "," << again.z << " vs " << fresh.x << "," << fresh.y << ","
        << fresh.z;
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, RememberedVolumeCentreFollows,
    testing::Values(Change{"Nothing", [](Pads&) {}},
                    Change{"AMove",
                           [](Pads& p) {
                               p.pad->transform().SetLocalPosition(
                                   p.pad->transform().localPosition() +
                                   glm::vec3(0.5f, 0.0f, 0.0f));
                           }},
                    Change{"AResize", [](Pads& p) { p.trigger->size.z = 5.0f; }},
                    Change{"TheTriggerTurnedSolid", [](Pads& p) { p.trigger->isTrigger = false; }},
                    Change{"ASolidTurnedTrigger", [](Pads& p) { p.solid->isTrigger = true; }},
                    Change{"ATriggerAddedInFront",
                           [](Pads& p) {
                               // The new trigger arrives as the old one turns solid, so the number
                               // of triggers is one before and after. Counting them would not
                               // reveal the change.
                               p.pad->AddComponent<engine::SphereCollider>()->isTrigger = true;
                               p.trigger->isTrigger = false;
                           }},
                    Change{"TheTriggerRemoved",
                           [](Pads& p) {
                               // A second trigger of another size is ready to take over when the
                               // first is removed.
                               auto* spare = p.pad->AddComponent<BoxCollider>();
                               spare->isTrigger = true;
                               spare->size = {7.0f, 2.0f, 1.0f};
                               // Reads once more with both triggers present, so that the removal
                               // below is the only change left for the memory to notice. The step
                               // then completes the destruction.
                               p.remembered.Of(*p.pad);
                               p.world.Destroy(p.trigger);
                               p.world.Step();
                           }},
                    Change{"AnotherObject", [](Pads&) {}, true}),
    [](const testing::TestParamInfo<Change>& info) { return info.param.name; });

}  // namespace
