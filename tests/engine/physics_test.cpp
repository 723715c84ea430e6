/*
 * Checks the engine's physics from the outside: trigger events, collider bounds, rigid bodies and
 * walking controllers. Most tests build a TestWorld, fill it through small helpers, run a fixed
 * number of steps and compare recorded events or final positions with worked-out values. Listener
 * components do the recording, so they must be attached before the step whose events they should
 * hear. Two randomised tests instead compare the reported pairs with a brute-force loop over all
 * colliders. Where many situations share one procedure, a table pairs each setup function with its
 * expected result and a single test body runs every row.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "TestWorld.h"
#include "engine/data/SceneLibrary.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/Shape.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// One frame of this length runs exactly one physics step.
constexpr float kStep = 0.02f;

// A point within ±reach of the origin on each axis, drawn x, y, z in that order.
glm::vec3 RandomPoint(Random& random, glm::vec3 reach) {
    // x and y are drawn in statements of their own, which fixes the order of the draws; arguments
    // of an ordinary function call could be evaluated in any order.
    const float x = random.Range(-reach.x, reach.x);
    const float y = random.Range(-reach.y, reach.y);
    return {x, y, random.Range(-reach.z, reach.z)};
}

using Events = std::vector<std::string>;

// Writes down every trigger event its object receives, as "enter pad", into a list the
// test owns (so the list outlives a destroyed object).
class TriggerLog : public Component {
public:
    explicit TriggerLog(Events& out) : out_(out) {}
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

private:
    // Notes the name of the object, not of the collider, so two colliders on one object look the
    // same in the log.
    void Note(const char* what, const Collider& other) {
        out_.push_back(std::string(what) + " " + other.gameObject().name());
    }
    Events& out_;
};

// Hands over what was logged so far and leaves the list empty, so each check covers only the
// events since the previous Take. Calling it without using the result simply discards them.
Events Take(Events& events) {
    return std::exchange(events, {});
}

// size is the full edge length, so a size of 2 at the origin reaches from -1 to 1 on each axis.
SceneObject* MakeBox(World& world, const std::string& name, glm::vec3 position, glm::vec3 size,
                     bool trigger) {
    SceneObject* object = world.CreateObject(name);
    object->transform().SetLocalPosition(position);
    auto* box = object->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return object;
}

// The collider keeps its default radius, which the expected bounds further down show to be 0.5.
SceneObject* MakeBall(World& world, const std::string& name, glm::vec3 position = {}) {
    SceneObject* object = world.CreateObject(name);
    object->transform().SetLocalPosition(position);
    object->AddComponent<SphereCollider>();
    return object;
}

// A trigger pad at the origin and a ball far off, each keeping a log.
struct PadAndBall {
    // Must stay the first member: the initialisers of pad and ball below create their objects in
    // it, and members are initialised in the order of declaration.
    TestWorld world;
    SceneObject* pad = MakeBox(world, "pad", glm::vec3(0.0f), glm::vec3(2.0f), true);
    SceneObject* ball = MakeBall(world, "ball", glm::vec3(10.0f, 0.0f, 0.0f));

    // Runs after all members exist, so the lists are ready to be bound. The components keep
    // references to the two lists below, so a PadAndBall has to stay where it was built and must
    // not be copied or moved.
    PadAndBall() {
        pad->AddComponent<TriggerLog>(padLog);
        ball->AddComponent<TriggerLog>(ballLog);
    }
    Events padLog;
    Events ballLog;

    void MoveBall(glm::vec3 position) { ball->transform().SetLocalPosition(position); }
    // Frames of kStep run one physics step each, so count is the number of physics steps as well
    // as of frames.
    void Steps(int count) { world.Step(count, kStep); }
};

TEST(Triggers, AnOverlapEntersStaysAndLeavesOnEveryComponentOfBothObjects) {
    PadAndBall scene;
    Events secondPadLog;
    // A second listener on the same object shows that an event reaches each component of the
    // object and not just the first.
    scene.pad->AddComponent<TriggerLog>(secondPadLog);
    // The pad ends at x = 1 and the ball begins at 9.5, so this step must report nothing. It also
    // lets the physics see the two apart before they meet.
    scene.Steps(1);
    EXPECT_EQ(Take(scene.padLog), Events{});

    // The ball now spans 0 to 1 on x, well inside the pad's -1 to 1.
    scene.MoveBall({0.5f, 0.0f, 0.0f});
    scene.Steps(1);
    EXPECT_EQ(Take(scene.padLog), Events{"enter ball"});
    EXPECT_EQ(Take(secondPadLog), Events{"enter ball"});
    EXPECT_EQ(Take(scene.ballLog), Events{"enter pad"});

    scene.Steps(1);
    EXPECT_EQ(Take(scene.padLog), Events{"stay ball"});
    EXPECT_EQ(Take(secondPadLog), Events{"stay ball"});
    EXPECT_EQ(Take(scene.ballLog), Events{"stay pad"});

    // Spanning 4.5 to 5.5, the ball is clear of the pad. Two steps run so that a repeated exit, or
    // a stay after the exit, would show up in the logs.
    scene.MoveBall({5.0f, 0.0f, 0.0f});
    scene.Steps(2);
    EXPECT_EQ(Take(scene.padLog), Events{"exit ball"});
    EXPECT_EQ(Take(secondPadLog), Events{"exit ball"});
    EXPECT_EQ(Take(scene.ballLog), Events{"exit pad"});
}

TEST(Triggers, NeedATriggerAndADifferentObject) {
    TestWorld world;
    SceneObject* pad = MakeBox(world, "pad", glm::vec3(0.0f), glm::vec3(2.0f), true);
    // The pad now carries a trigger box and a ball that overlap each other. They share an object,
    // so they must not count as a pair, though one of them is a trigger.
    pad->AddComponent<SphereCollider>();
    Events padLog;
    pad->AddComponent<TriggerLog>(padLog);
    // The crate covers x from 4 to 6 and the ball made below covers 5 to 6, so they do overlap,
    // but neither is a trigger. Both are clear of the pad, which ends at 1.
    SceneObject* crate = MakeBox(world, "crate", glm::vec3(5.0f, 0, 0), glm::vec3(2.0f), false);
    Events crateLog;
    crate->AddComponent<TriggerLog>(crateLog);
    MakeBall(world, "ball", glm::vec3(5.5f, 0, 0));
    world.Step(2, kStep);
    EXPECT_EQ(Take(padLog), Events{});
    EXPECT_EQ(Take(crateLog), Events{});
    EXPECT_EQ(world.GetService<PhysicsWorld>().overlapCount(), 0u);
}

// Whichever way a collider drops out, its overlaps end without an exit, and coming back
// inside the volume enters afresh.
struct DropCase {
    // Also becomes the last part of the test's name through the lambda at the end of the table, so
    // GoogleTest needs it unique and made of letters, digits and underscores.
    const char* name;
    bool dropThePad;  // otherwise the ball
    // With 0 no step runs in between, so the overlap must already be forgotten when drop returns,
    // and the next step must report an enter and not a stay.
    int stepsAway;    // physics steps between dropping out and coming back
    std::function<void(World&, SceneObject&)> drop;
    std::function<void(SceneObject&)> comeBack;  // none: it never does
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name when a
// test fails; without it the raw bytes of the struct would be shown.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class DroppedCollider : public testing::TestWithParam<DropCase> {};

// Starts from an established overlap, drops one side and listens on the other. The staying side
// must hear nothing while the partner is away, and an enter on the first step after it returns.
TEST_P(DroppedCollider, LosesItsOverlapsWithoutALeave) {
    const DropCase& c = GetParam();
    PadAndBall scene;
    scene.MoveBall({0.5f, 0.0f, 0.0f});
    scene.Steps(1);
    // Throws away the enter events of the first step, so that the checks below see only what the
    // drop causes.
    Take(scene.padLog);
    Take(scene.ballLog);
    // For the destroying cases this reference must not be used after the steps below, as the
    // object may be gone by then. They have no comeBack, so the test returns before touching it
    // again.
    SceneObject& dropped = c.dropThePad ? *scene.pad : *scene.ball;
    Events& stayingLog = c.dropThePad ? scene.ballLog : scene.padLog;

    c.drop(scene.world, dropped);
    scene.Steps(c.stepsAway);
    EXPECT_EQ(Take(stayingLog), Events{});
    // Checked apart from the log: a silent log alone would not show whether the pair is still
    // being kept.
    EXPECT_EQ(scene.world.GetService<PhysicsWorld>().overlapCount(), 0u);
    // An empty std::function, made from nullptr in the table, tests as false.
    if (!c.comeBack) {
        scene.Steps(2);
        EXPECT_EQ(Take(stayingLog), Events{});
        return;
    }
    c.comeBack(dropped);
    scene.Steps(1);
    EXPECT_EQ(Take(stayingLog), Events{c.dropThePad ? "enter pad" : "enter ball"});
}

void DisableCollider(World&, SceneObject& object) {
    object.GetComponent<Collider>()->SetEnabled(false);
}
void EnableCollider(SceneObject& object) {
    object.GetComponent<Collider>()->SetEnabled(true);
}
void Hide(World&, SceneObject& object) {
    object.SetActive(false);
}
void Show(SceneObject& object) {
    object.SetActive(true);
}
// Deactivates only the new parent, so the object's own active flag stays as it was and the
// collider has to drop out because of its ancestor.
void HideParent(World& world, SceneObject& object) {
    SceneObject* parent = world.CreateObject("holder");
    object.transform().SetParent(&parent->transform());
    parent->SetActive(false);
}
// Finds the holder through the transform, since HideParent has no way to pass it on. Works only on
// an object that HideParent has put under a holder.
void ShowParent(SceneObject& object) {
    object.transform().parent()->gameObject().SetActive(true);
}
void DestroyIt(World& world, SceneObject& object) {
    world.Destroy(&object);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, DroppedCollider,
    testing::Values(DropCase{"BallDisabled", false, 2, DisableCollider, EnableCollider},
                    DropCase{"PadDisabled", true, 2, DisableCollider, EnableCollider},
                    DropCase{"ToggledBetweenSteps", false, 0, DisableCollider, EnableCollider},
                    DropCase{"BallHidden", false, 2, Hide, Show},
                    DropCase{"ParentHidden", false, 2, HideParent, ShowParent},
                    DropCase{"BallDestroyed", false, 2, DestroyIt, nullptr},
                    DropCase{"PadDestroyed", true, 2, DestroyIt, nullptr}),
    [](const testing::TestParamInfo<DropCase>& info) { return info.param.name; });

// Callbacks that change the world while events are going out.
class EnterReaction : public Component {
public:
    // Empty when no reaction is set or when it has already run.
    std::function<void(Component& self, Collider& other)> react;
    void OnTriggerEnter(Collider& other) override {
        if (react) {
            // Takes the function out of the member before calling it, so it runs once only. A
            // reaction that spawns a ball would otherwise spawn another for that ball's own enter,
            // and so on. The function taken out is a temporary that lives until the call returns,
            // so it stays valid whatever happens to the member meanwhile.
            std::exchange(react, nullptr)(*this, other);
        }
    }
};

struct ReactionCase {
    const char* name;
    std::function<void(Component& self, Collider& other)> react;
    Events padLog;   // over three steps
    Events ballLog;  // over three steps
};

void PrintTo(const ReactionCase& c, std::ostream* os) {
    *os << c.name;
}

class ReactingTrigger : public testing::TestWithParam<ReactionCase> {};

// The reaction runs in the middle of the first step's deliveries; the two further steps show
// whether the change left stale pairs or wrong events behind.
TEST_P(ReactingTrigger, KeepsDeliveringSafely) {
    const ReactionCase& c = GetParam();
    PadAndBall scene;
    // Added after the pad's TriggerLog, which PadAndBall's constructor has already attached. The
    // reaction is set before the first step, in which the enter happens.
    scene.pad->AddComponent<EnterReaction>()->react = c.react;
    scene.MoveBall({0.5f, 0.0f, 0.0f});
    scene.Steps(3);
    EXPECT_EQ(Take(scene.padLog), c.padLog);
    EXPECT_EQ(Take(scene.ballLog), c.ballLog);
}

// The empty ball logs rest on the pad being told first: once its reaction has switched one side
// off, the ball's half of the enter is no longer delivered. In the spawning case step 1 logs
// "enter ball", step 2 "enter spawned" and then "stay ball", and step 3 the two stays. The ball
// never hears of the spawned one, because both are solid.
INSTANTIATE_TEST_SUITE_P(
    Physics, ReactingTrigger,
    testing::Values(
        // Marked for destruction it still exists this frame, so its own half of the enter
        // arrives; then it is gone without an exit.
        ReactionCase{
            "DestroysTheOther",
            [](Component& self, Collider& other) { self.world().Destroy(&other.gameObject()); },
            {"enter ball"},
            {"enter pad"}},
        ReactionCase{"DisablesTheOther",
                     [](Component&, Collider& other) { other.SetEnabled(false); },
                     {"enter ball"},
                     {}},
        ReactionCase{"HidesItself",
                     [](Component& self, Collider&) { self.gameObject().SetActive(false); },
                     {"enter ball"},
                     {}},
        ReactionCase{
            "SpawnsAnotherBallInside",
            [](Component& self, Collider&) { MakeBall(self.world(), "spawned", glm::vec3(0.0f)); },
            {"enter ball", "enter spawned", "stay ball", "stay ball", "stay spawned"},
            {"enter pad", "stay pad", "stay pad"}}),
    [](const testing::TestParamInfo<ReactionCase>& info) { return info.param.name; });

// Keeps the pairs its object is in, failing on an enter twice or an exit without enter.
// Also notes whom it heard from in the steps since `heard` was last cleared.
class PairBook : public Component {
public:
    // Keyed by object name, so the names in a world must be unique and each object should carry a
    // single collider; otherwise two pairs would fall together into one entry.
    std::set<std::string> touching;
    std::set<std::string> heard;
    // insert reports whether the name was new, which is how a second enter without an exit in
    // between is caught.
    void OnTriggerEnter(Collider& other) override {
        EXPECT_TRUE(touching.insert(other.gameObject().name()).second)
            << gameObject().name() << " entered " << other.gameObject().name() << " twice";
        heard.insert(other.gameObject().name());
    }
    // Does not touch the set of pairs; it only records that the pair was reported in this step.
    void OnTriggerStay(Collider& other) override { heard.insert(other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override {
        EXPECT_EQ(touching.erase(other.gameObject().name()), 1u)
            << gameObject().name() << " left " << other.gameObject().name() << " unentered";
    }
};

// Both sides have to agree. A bill with category 2 and mask 1 accepts a partner in category 1, but
// two such bills give 1 & 2 = 0 and never meet. A category or a mask of 0 meets nothing.
bool MayMeet(const Collider& a, const Collider& b) {
    return (a.mask & b.category) != 0 && (b.mask & a.category) != 0;
}

// The grid must find exactly the overlaps that testing every pair finds, whatever the
// sizes (floors too big for the grid included), wherever they are and whichever
// categories they are in and meet.
TEST(Triggers, FindTheSameOverlapsAsTestingEveryPair) {
    // Repeated values make the common case more likely. 6 puts a collider in categories 2 and 4 at
    // once, so a mask of 2 still accepts it.
    constexpr int kCategories[] = {1, 1, 1, 2, 4, 6, 0};
    // -1 has every bit set and accepts any category except 0; ~2 accepts all those with some bit
    // other than 2.
    constexpr int kMasks[] = {-1, -1, -1, 1, ~2, 6, 2, 0};
    TestWorld world;
    Random& random = world.random();
    std::vector<Collider*> colliders;
    for (int i = 0; i < 300; ++i) {
        SceneObject* object = world.CreateObject("c" + std::to_string(i));
        object->transform().SetLocalPosition(RandomPoint(random, {60.0f, 1.0f, 60.0f}));
        Collider* collider = nullptr;
        switch (random.Range(0, 3)) {
            case 0: {
                auto* box = object->AddComponent<BoxCollider>();
                // About one box in twenty becomes a wide, flat floor.
                const bool floor = random.Range(0, 20) == 0;
                if (floor) {
                    box->size = {random.Range(30.0f, 80.0f), 0.2f, 40.0f};
                } else {
                    const float x = random.Range(0.5f, 5.0f);
                    const float y = random.Range(0.5f, 3.0f);
                    box->size = {x, y, random.Range(0.5f, 5.0f)};
                }
                collider = box;
                break;
            }
            case 1: {
                auto* ball = object->AddComponent<SphereCollider>();
                ball->radius = random.Range(0.2f, 3.0f);
                collider = ball;
                break;
            }
            default: {
                auto* capsule = object->AddComponent<CapsuleCollider>();
                capsule->radius = random.Range(0.2f, 1.5f);
                capsule->height = random.Range(0.5f, 4.0f);
                collider = capsule;
                break;
            }
        }
        // True for 0 and 1 out of five values, so roughly two in five are triggers and there are
        // plenty of solid pairs that must not be reported.
        collider->isTrigger = random.Range(0, 5) < 2;
        // The upper bound of an integer Range is left out, so 7 and 8 are the lengths of the two
        // tables. Change them together with the tables.
        collider->category = kCategories[random.Range(0, 7)];
        collider->mask = kMasks[random.Range(0, 8)];
        object->AddComponent<PairBook>();
        colliders.push_back(collider);
    }
    for (int round = 0; round < 3; ++round) {
        // The comparison follows directly, before anything moves again, so WorldShape below
        // describes the same poses that the step worked with.
        world.Step(1, kStep);
        size_t expected = 0;
        for (size_t a = 0; a < colliders.size(); ++a) {
            const auto& book = *colliders[a]->GetComponent<PairBook>();
            std::set<std::string> touching;
            // Visits each pair from both sides, because each object's book is checked on its own.
            for (size_t b = 0; b < colliders.size(); ++b) {
                if (a != b && (colliders[a]->isTrigger || colliders[b]->isTrigger) &&
                    MayMeet(*colliders[a], *colliders[b]) &&
                    detail::Overlaps(colliders[a]->WorldShape(), colliders[b]->WorldShape())) {
                    touching.insert(colliders[b]->gameObject().name());
                }
            }
            EXPECT_EQ(book.touching, touching) << colliders[a]->gameObject().name();
            expected += touching.size();
        }
        // expected has counted each pair twice, once from either partner, while overlapCount holds
        // it once.
        EXPECT_EQ(world.GetService<PhysicsWorld>().overlapCount() * 2, expected);
        // Moves every second collider sideways by up to 3 on x and z and leaves the others still,
        // so later rounds have pairs that begin, last and end.
        for (size_t i = 0; i < colliders.size(); i += 2) {
            colliders[i]->transform().SetLocalPosition(colliders[i]->transform().localPosition() +
                                                       RandomPoint(random, {3.0f, 0.0f, 3.0f}));
        }
    }
}

// Colliders that stand still for a while are kept apart from those that move; whatever
// they do next (move, change their flags, switch off and on, go, or are joined by new
// ones), the pairs must stay those that testing every pair finds.
TEST(Triggers, FindTheSameOverlapsWhileCollidersRestAndWake) {
    constexpr int kCategories[] = {1, 1, 2, 4, 0};
    constexpr int kMasks[] = {-1, -1, 1, 6, 0};
    TestWorld world;
    Random& random = world.random();
    std::vector<Collider*> colliders;
    // Only ever grows, so a replacement never takes the name of a destroyed object, which could
    // still stand in a book.
    int made = 0;
    const auto make = [&] {
        SceneObject* object = world.CreateObject("c" + std::to_string(made++));
        object->transform().SetLocalPosition(RandomPoint(random, {20.0f, 1.0f, 20.0f}));
        Collider* collider = nullptr;
        // Half boxes and half balls on average, in a much smaller area than in the test above, so
        // pairs are dense.
        if (random.Range(0, 2) == 0) {
            auto* box = object->AddComponent<BoxCollider>();
            box->size = random.Range(0, 30) == 0 ? glm::vec3(50.0f, 0.2f, 50.0f)
                                                 : glm::vec3(random.Range(0.5f, 5.0f));
            collider = box;
        } else {
            auto* ball = object->AddComponent<SphereCollider>();
            ball->radius = random.Range(0.2f, 3.0f);
            collider = ball;
        }
        collider->isTrigger = random.Range(0, 5) < 3;
        collider->category = kCategories[random.Range(0, 5)];
        collider->mask = kMasks[random.Range(0, 5)];
        object->AddComponent<PairBook>();
        colliders.push_back(collider);
    };
    // The random picks below index up to 199, so the list must hold 200 entries at the start of
    // each round. Replacing a destroyed collider at once keeps it so.
    for (int i = 0; i < 200; ++i) {
        make();
    }
    // Overlaps end silently for a collider switched off or gone, on both sides.
    const auto drop = [&](Collider& gone) {
        // No exit will arrive to clear the books, so the pairs are struck out by hand: the name
        // from each book, then the whole book of the collider itself. Otherwise a later enter
        // would be reported as a second one. Names that are not in a book do no harm.
        const std::string name = gone.gameObject().name();
        for (Collider* each : colliders) {
            each->GetComponent<PairBook>()->touching.erase(name);
        }
        gone.GetComponent<PairBook>()->touching.clear();
    };
    // Colliders now disabled, the latest last. Each stands here at most once, because only an
    // enabled collider is added.
    std::vector<Collider*> switchedOff;
    for (int round = 0; round < 150; ++round) {
        // Long quiet spells with a few movers, now and then a stir of many.
        const int stirred = round % 40 == 0 ? 60 : 3;
        for (int k = 0; k < stirred; ++k) {
            // May pick a collider that is switched off. Its flags and position then change unseen
            // and have to be right when it is enabled again.
            Collider& c = *colliders[static_cast<size_t>(random.Range(0, 200))];
            switch (random.Range(0, 8)) {
                case 0:
                    c.isTrigger = !c.isTrigger;
                    break;
                case 1:
                    c.category = kCategories[random.Range(0, 5)];
                    break;
                case 2:
                    c.mask = kMasks[random.Range(0, 5)];
                    break;
                case 3:
                    // Without this test a collider already off would enter the list twice and be
                    // switched on again while a second entry remained.
                    if (c.enabled()) {
                        drop(c);
                        c.SetEnabled(false);
                        switchedOff.push_back(&c);
                    }
                    break;
                // Four of the eight values end here, so about half of the changes are small moves.
                default:
                    c.transform().SetLocalPosition(c.transform().localPosition() +
                                                   RandomPoint(random, {2.0f, 0.5f, 2.0f}));
                    break;
            }
        }
        // Happens in rounds 5, 15, 25 and so on. If the collider was switched off in this same
        // round, the step sees it enabled throughout, yet its pairs must enter afresh, as its
        // books were cleared.
        if (round % 10 == 5 && !switchedOff.empty()) {
            switchedOff.back()->SetEnabled(true);
            switchedOff.pop_back();
        }
        // Rounds 12, 37, 62, 87, 112 and 137 replace one collider.
        if (round % 25 == 12) {
            Collider* gone = colliders[static_cast<size_t>(random.Range(0, 200))];
            // Strikes it from the books while the object and its PairBook are still there to be
            // read.
            drop(*gone);
            world.Destroy(&gone->gameObject());
            // From here on the pointer is only compared, never followed. Both lists must forget
            // it, or a later round would read or enable a destroyed collider.
            colliders.erase(std::find(colliders.begin(), colliders.end(), gone));
            switchedOff.erase(std::remove(switchedOff.begin(), switchedOff.end(), gone),
                              switchedOff.end());
            // Brings the list back to 200. The newcomer must be found in the very next step,
            // though its neighbours may have been at rest for long.
            make();
        }
        // Cleared just before the step, so that heard holds the partners of this one step.
        for (Collider* each : colliders) {
            each->GetComponent<PairBook>()->heard.clear();
        }
        world.Step(1, kStep);
        for (Collider* a : colliders) {
            std::set<std::string> touching;
            for (Collider* b : colliders) {
                // Unlike in the test above, colliders may be disabled here, and the brute-force
                // search has to leave them out itself.
                if (a != b && a->enabled() && b->enabled() && (a->isTrigger || b->isTrigger) &&
                    MayMeet(*a, *b) && detail::Overlaps(a->WorldShape(), b->WorldShape())) {
                    touching.insert(b->gameObject().name());
                }
            }
            const PairBook& book = *a->GetComponent<PairBook>();
            // Stops at the first difference, since the books carry over from round to round and
            // one wrong entry would spoil the later ones.
            ASSERT_EQ(book.touching, touching) << a->gameObject().name() << " in round " << round;
            // A pair that lasts must be reported in every step, with an enter or a stay, even when
            // both partners have long been at rest.
            ASSERT_EQ(book.heard, touching) << a->gameObject().name() << " in round " << round;
        }
    }
}

// A pile of bills set in a scene file to meet only category 1: each still meets the
// avatar, which stands in the default category, and never another bill.
TEST(Triggers, CategoriesFromASceneKeepAPileFromMeetingItself) {
    // Declared before the world, which is given a pointer to it, so it is destroyed after the
    // world.
    SceneLibrary library;
    std::vector<std::string> errors;
    // The avatar comes first, so each bill can begin with its own comma. It sets no category or
    // mask and thus runs on the defaults.
    std::string objects = R"({"name": "avatar", "components": [{"type": "SphereCollider"}]})";
    // The bills are boxes of edge 1 at heights 0, 0.1, 0.2 and 0.3, so all of them overlap one
    // another and the avatar's ball. Only the categories can keep them apart.
    for (int i = 0; i < 4; ++i) {
        objects += R"(, {"name": "bill)" + std::to_string(i) + R"(", "position": [0, )" +
                   std::to_string(0.1 * i) +
                   R"(, 0], "components": [{"type": "BoxCollider", "isTrigger": true,
                       "category": 2, "mask": 1}]})";
    }
    ASSERT_TRUE(
        library.AddSceneText("{\"objects\": [" + objects + "]}", "scenes/pile.json", &errors))
        << (errors.empty() ? "" : errors.front());
    TestWorld world;
    world.SetSceneSource(&library);
    ASSERT_TRUE(world.LoadScene(0));
    // The books are added after loading but before the first step, in time to hear the enters.
    for (const char* name : {"avatar", "bill0", "bill1", "bill2", "bill3"}) {
        world.Find(name)->AddComponent<PairBook>();
    }
    world.Step(1, kStep);
    EXPECT_EQ(world.Find("avatar")->GetComponent<PairBook>()->touching,
              (std::set<std::string>{"bill0", "bill1", "bill2", "bill3"}));
    EXPECT_EQ(world.Find("bill2")->GetComponent<PairBook>()->touching,
              (std::set<std::string>{"avatar"}));
    // One pair for each bill with the avatar. If the bills met each other, six more would make it
    // 10.
    EXPECT_EQ(world.GetService<PhysicsWorld>().overlapCount(), 4u);
}

struct BoundsCase {
    const char* name;
    // Creates the object in the given world and returns its collider; the world owns both.
    std::function<Collider*(World&)> make;
    glm::vec3 min;
    glm::vec3 max;
};

void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.name;
}

class ColliderBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(ColliderBounds, FollowTheObject) {
    const BoundsCase& c = GetParam();
    TestWorld world;
    // Asked for without running a step, so the bounds must follow from the pose and fields alone.
    const Bounds bounds = c.make(world)->WorldBounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(bounds.min[axis], c.min[axis], 1e-4f) << "min axis " << axis;
        EXPECT_NEAR(bounds.max[axis], c.max[axis], 1e-4f) << "max axis " << axis;
    }
}

// The centre is raised by half the height of 1, so the wall stands on the given position and does
// not straddle it.
BoxCollider* WallAt(World& world, glm::vec3 position, float yawDegrees) {
    SceneObject* object = world.CreateObject("wall");
    object->transform().SetLocalPosition(position);
    object->transform().SetLocalRotation(
        glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    auto* box = object->AddComponent<BoxCollider>();
    box->size = {2.0f, 1.0f, 4.0f};
    box->center = {0.0f, 0.5f, 0.0f};
    return box;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ColliderBounds,
    testing::Values(BoundsCase{"Box",
                               [](World& w) {
                                   // Half the size is 1, 0.5 and 2, so x runs from 10 - 1 to 10 +
                                   // 1 and z from -5 - 2 to -5 + 2.
                                   return WallAt(w, {10, 0, -5}, 0.0f);
                               },
                               {9, 0, -7},
                               {11, 1, -3}},
                    BoundsCase{"BoxQuarterTurn",
                               [](World& w) {
                                   // A quarter turn about y swaps the half lengths: x now reaches
                                   // 2 to either side of 10, and z reaches 1 to either side of -5.
                                   return WallAt(w, {10, 0, -5}, 90.0f);
                               },
                               {8, 0, -6},
                               {12, 1, -4}},
                    BoundsCase{"BoxUnderScaledParent",
                               [](World& w) -> Collider* {
                                   SceneObject* parent = w.CreateObject("parent");
                                   // The scale acts on the child's offset as well as on its size:
                                   // the centre lands at 2 * 1 = 2 and the half edge becomes 2 *
                                   // 0.5 = 1, giving 1 to 3 on x.
                                   parent->transform().SetLocalScale(glm::vec3(2.0f));
                                   SceneObject* child =
                                       w.CreateObject("child", &parent->transform());
                                   child->transform().SetLocalPosition({1, 0, 0});
                                   return child->AddComponent<BoxCollider>();
                               },
                               {1, -1, -1},
                               {3, 1, 1}},
                    BoundsCase{"SphereTakesTheLargestScale",
                               [](World& w) -> Collider* {
                                   SceneObject* object = w.CreateObject("ball");
                                   // A ball stays round under uneven scale, so the largest factor
                                   // applies on all axes: 3 * 0.5 = 1.5.
                                   object->transform().SetLocalScale({1, 3, 1});
                                   return object->AddComponent<SphereCollider>();
                               },
                               {-1.5f, -1.5f, -1.5f},
                               {1.5f, 1.5f, 1.5f}},
                    BoundsCase{"CapsuleStandsUp",
                               [](World& w) -> Collider* {
                                   auto* capsule =
                                       w.CreateObject("capsule")->AddComponent<CapsuleCollider>();
                                   // With the centre at height 1 the expected y range is 0 to 2,
                                   // so the default height of 2 includes the round ends.
                                   capsule->center = {0, 1, 0};
                                   return capsule;
                               },
                               {-0.5f, 0, -0.5f},
                               {0.5f, 2, 0.5f}},
                    BoundsCase{"ControllerFeetAtTheOrigin",
                               [](World& w) -> Collider* {
                                   SceneObject* object = w.CreateObject("walker");
                                   // No centre is set here, yet y must run from 0 to 2: the
                                   // controller's capsule stands on its object's position, where a
                                   // plain capsule is centred on it.
                                   object->transform().SetLocalPosition({3, 0, 0});
                                   return object->AddComponent<CharacterController>();
                               },
                               {2.5f, 0, -0.5f},
                               {3.5f, 2, 0.5f}}),
    [](const testing::TestParamInfo<BoundsCase>& info) { return info.param.name; });

TEST(PhysicsWorld, ListsTheCollidersEnabledOnActiveObjects) {
    TestWorld world;
    MakeBox(world, "floor", glm::vec3(0.0f), glm::vec3(10.0f, 0.1f, 10.0f), false);
    MakeBall(world, "off")->GetComponent<Collider>()->SetEnabled(false);
    MakeBall(world, "hidden")->SetActive(false);
    SceneObject* gone = MakeBall(world, "gone");
    // The step that follows lets the destruction take effect before the colliders are listed.
    world.Destroy(gone);
    world.Step(1, kStep);
    std::vector<std::string> names;
    world.GetService<PhysicsWorld>().ForEachCollider(
        [&names](Collider& c) { names.push_back(c.gameObject().name()); });
    EXPECT_EQ(names, std::vector<std::string>{"floor"});
}

Rigidbody* MakeBody(World& world, glm::vec3 position) {
    SceneObject* object = world.CreateObject("body");
    object->transform().SetLocalPosition(position);
    return object->AddComponent<Rigidbody>();
}

TEST(Rigidbodies, AContinuousForceAddsForceOverMassTimesStepEachStep) {
    TestWorld world;
    Rigidbody* body = MakeBody(world, {0, 5, 0});
    body->mass = 2.0f;
    body->useGravity = false;
    for (int step = 1; step <= 5; ++step) {
        // Has to be given again for each step. 4 / 2 * 0.02 adds 0.04 to the velocity, which makes
        // 0.2 after five steps.
        body->AddForce({4.0f, 0.0f, 0.0f});
        world.Step(1, kStep);
        EXPECT_NEAR(body->velocity.x, step * 4.0f / 2.0f * kStep, 1e-5f) << "step " << step;
    }
    // The push lasts one step: without it the body coasts.
    world.Step(3, kStep);
    EXPECT_NEAR(body->velocity.x, 5 * 4.0f / 2.0f * kStep, 1e-5f);
}

// The body has no collider, so its own position is what is held at the floor, y = 0.
TEST(Rigidbodies, DragBringsABodyToRestAndAMoveByHandIsStillGrounded) {
    TestWorld world;
    Rigidbody* body = MakeBody(world, {0, 2, 0});
    body->useGravity = false;
    body->drag = 3.0f;
    body->velocity = {1, 0, 0};
    world.Step(200, kStep);
    // Each step divides the velocity by 1 + 3 * 0.02 = 1.06. After 200 steps that alone would
    // leave about 0.00001, so the exact zero also needs a slow body to be stopped outright.
    EXPECT_EQ(body->velocity, glm::vec3(0.0f));
    const glm::vec3 rested = body->transform().position();
    // Moving by the already reduced velocity, the steps add up to v / drag = 1/3; the tolerance
    // leaves room for the little that is lost when the body is stopped early.
    EXPECT_NEAR(rested.x, 1.0f / 3.0f, 1e-3f);  // v / drag, all it had left to travel
    world.Step(10, kStep);
    EXPECT_EQ(body->transform().position(), rested);
    // Put under the floor while at rest, it is lifted onto it at the next step.
    body->transform().SetLocalPosition({rested.x, -1.0f, 0.0f});
    world.Step(1, kStep);
    EXPECT_FLOAT_EQ(body->transform().position().y, 0.0f);
}

struct BodyCase {
    const char* name;
    // Runs after the body has been placed at height 10 and before any step, so it may change the
    // position too.
    std::function<void(Rigidbody&)> setUp;
    int steps;
    glm::vec3 velocity;
    glm::vec3 position;
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class OneBody : public testing::TestWithParam<BodyCase> {};

TEST_P(OneBody, Integrates) {
    const BodyCase& c = GetParam();
    TestWorld world;
    Rigidbody* body = MakeBody(world, {0, 10, 0});
    c.setUp(*body);
    world.Step(c.steps, kStep);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(body->velocity[axis], c.velocity[axis], 1e-4f) << "velocity axis " << axis;
        EXPECT_NEAR(body->transform().position()[axis], c.position[axis], 1e-4f)
            << "position axis " << axis;
    }
}

// A step changes the velocity first and then moves by the new one: under gravity the first step
// gives -9.81 * 0.02 = -0.1962 and a drop of 0.1962 * 0.02. The resting cases run 150 steps, or 3
// seconds; falling from 10 takes about 1.4. With a box of edge 1 the body comes to rest at 0.5,
// where the bottom of the box touches the floor.
INSTANTIATE_TEST_SUITE_P(
    Physics, OneBody,
    testing::Values(BodyCase{"ImpulseActsAtOnce",
                             [](Rigidbody& b) {
                                 b.mass = 2.0f;
                                 // No step is run in this case, so 6 / 2 = 3 must show in the
                                 // velocity immediately, with the position unchanged.
                                 b.AddImpulse({6, 0, 0});
                             },
                             0,
                             {3, 0, 0},
                             {0, 10, 0}},
                    BodyCase{"GravityPullsDown",
                             [](Rigidbody&) {},
                             1,
                             {0, -9.81f * kStep, 0},
                             {0, 10 - 9.81f * kStep* kStep, 0}},
                    BodyCase{"DragDividesVelocity",
                             [](Rigidbody& b) {
                                 b.useGravity = false;
                                 // The divisor is 1 + 5 * 0.02 = 1.1, so 11 becomes exactly 10,
                                 // and the move of 10 * 0.02 uses the reduced velocity.
                                 b.drag = 5.0f;
                                 b.velocity = {11, 0, 0};
                             },
                             1,
                             {10, 0, 0},
                             {10 * kStep, 10, 0}},
                    BodyCase{"KinematicStaysPut",
                             [](Rigidbody& b) {
                                 b.isKinematic = true;
                                 b.velocity = {1, 0, 0};
                                 // Neither the force nor gravity may alter the velocity, and the
                                 // velocity given above is kept without moving the body.
                                 b.AddForce({100, 0, 0});
                             },
                             3,
                             {1, 0, 0},
                             {0, 10, 0}},
                    BodyCase{"RestsOnTheGround", [](Rigidbody&) {}, 150, {0, 0, 0}, {0, 0, 0}},
                    BodyCase{"RestsOnItsColliderBottom",
                             [](Rigidbody& b) { b.gameObject().AddComponent<BoxCollider>(); },
                             150,
                             {0, 0, 0},
                             {0, 0.5f, 0}},
                    BodyCase{"LeavesTheGroundWhenThrownUp",
                             [](Rigidbody& b) {
                                 // Starts on the floor, so the test shows that ground contact does
                                 // not cancel an upward velocity. After gravity 5 - 0.1962 =
                                 // 4.8038 remains.
                                 b.transform().SetLocalPosition({0, 0, 0});
                                 b.AddImpulse({0, 5, 0});
                             },
                             1,
                             {0, 5 - 9.81f * kStep, 0},
                             {0, (5 - 9.81f * kStep) * kStep, 0}}),
    [](const testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

// Walks its controller at a wished velocity every frame.
class Walker : public Component {
public:
    glm::vec3 wish{0.0f};
    // Needs a CharacterController on the same object. The move is asked for once per frame,
    // whatever the length of the frame.
    void Update() override { GetComponent<CharacterController>()->SimpleMove(wish); }
};

Walker* MakeWalker(World& world, glm::vec3 position, glm::vec3 wish) {
    SceneObject* object = world.CreateObject("walker");
    object->transform().SetLocalPosition(position);
    object->AddComponent<CharacterController>();
    auto* walker = object->AddComponent<Walker>();
    walker->wish = wish;
    return walker;
}

struct WalkCase {
    const char* name;
    std::function<void(World&)> build;
    glm::vec3 wish;
    float frameTime;
    int frames;
    glm::vec3 position;  // where the walker ends
    // The wish is not repeated here: against a wall the blocked part reads 0.
    glm::vec3 velocity;  // what its last move achieved
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class Walking : public testing::TestWithParam<WalkCase> {};

// The walker starts at the origin, after the case has built its surroundings, so a case can also
// place it inside something.
TEST_P(Walking, SlidesAlongSolids) {
    const WalkCase& c = GetParam();
    TestWorld world;
    c.build(world);
    Walker* walker = MakeWalker(world, glm::vec3(0.0f), c.wish);
    world.Step(c.frames, c.frameTime);
    const glm::vec3 position = walker->transform().position();
    const glm::vec3 velocity = walker->GetComponent<CharacterController>()->velocity();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(position[axis], c.position[axis], 0.02f) << "position axis " << axis;
        EXPECT_NEAR(velocity[axis], c.velocity[axis], 0.02f) << "velocity axis " << axis;
    }
}

// A thin wall across the x axis: its face at x = 1.
void ThinWall(World& world, bool trigger) {
    // Centred at 1.1 and 0.2 thick, it covers x from 1.0 to 1.2. It stands from y = 0 to 3 and
    // reaches 20 to either side on z, so a walker can't get over or round it.
    MakeBox(world, "wall", {1.1f, 1.5f, 0.0f}, {0.2f, 3.0f, 40.0f}, trigger);
}

// A blocked walker ends at 0.5, the wall's face at 1 less its radius of 0.5. The fast run asks for
// 60 * 0.1 = 6 units in one frame, thirty times the wall's thickness, so looking only at the end
// of the move would miss the wall. The unblocked cases cover 4 units in 60 frames at speed 4,
// which makes one second.
INSTANTIATE_TEST_SUITE_P(
    Physics, Walking,
    testing::Values(WalkCase{"DiagonalIntoAWallSlidesAlongIt",
                             [](World& w) { ThinWall(w, false); },
                             {4, 0, 4},
                             TestWorld::kFrame,
                             60,
                             {0.5f, 0, 4},
                             {0, 0, 4}},
                    WalkCase{"FastRunDoesNotPassAThinWall",
                             [](World& w) { ThinWall(w, false); },
                             {60, 0, 0},
                             0.1f,
                             11,
                             {0.5f, 0, 0},
                             {0, 0, 0}},
                    WalkCase{"TriggersDoNotBlock",
                             [](World& w) { ThinWall(w, true); },
                             {4, 0, 0},
                             TestWorld::kFrame,
                             60,
                             {4, 0, 0},
                             {4, 0, 0}},
                    WalkCase{"OtherObjectsFloorsDoNotBlock",
                             [](World& w) {
                                 // The rug's top is at 0.15 and the stage's at 0.5, so the
                                 // walker's feet start inside both. The expected height of 0 means
                                 // that they neither stop it nor lift it. Both reach 20 to either
                                 // side, so it stays within them all the way.
                                 MakeBox(w, "rug", {0, 0.05f, 0}, {40, 0.2f, 40}, false);
                                 MakeBox(w, "stage", {0, 0, 0}, {40, 1.0f, 40}, false)
                                     ->GetComponent<BoxCollider>()
                                     ->walkable = true;
                             },
                             {4, 0, 0},
                             TestWorld::kFrame,
                             60,
                             {4, 0, 0},
                             {4, 0, 0}}),
    [](const testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST(Walking, GoesRoundARoundPillarItMeetsOffCentre) {
    TestWorld world;
    // The offset of 0.3 on z gives the walker a side to slide towards; dead centre, the push back
    // would point straight against its wish. At height 1 the ball meets the straight part of the
    // capsule, so the distance can be measured on the ground plane.
    const glm::vec3 pillar(2.0f, 1.0f, 0.3f);
    MakeBall(world, "pillar", pillar);
    Walker* walker = MakeWalker(world, glm::vec3(0.0f), {4, 0, 0});
    for (int frame = 0; frame < 120; ++frame) {
        world.Step(1, kStep);
        const glm::vec3 p = walker->transform().position();
        // Both radii are 0.5, so the centres may not come closer than 1. Checked in every frame,
        // because passing through would leave no trace in the final position.
        EXPECT_GE(glm::length(glm::vec2(p.x - pillar.x, p.z - pillar.z)), 1.0f - 1e-3f);
    }
    // Unhindered it would cover 120 * 0.02 * 4 = 9.6. Past 4 it has left the pillar behind, and
    // its full speed must be back.
    EXPECT_GT(walker->transform().position().x, 4.0f);
    EXPECT_NEAR(walker->GetComponent<CharacterController>()->velocity().x, 4.0f, 1e-3f);
}

TEST(Walking, FallsToTheGroundAndStandsThere) {
    TestWorld world;
    Walker* walker = MakeWalker(world, {0, 3, 0}, glm::vec3(0.0f));
    auto* controller = walker->GetComponent<CharacterController>();
    // After 0.2 seconds it has fallen only about 0.2 of the 3 units. The 100 steps further on add
    // 2 seconds, more than the fall of about 0.8 needs.
    world.Step(10, kStep);
    EXPECT_FALSE(controller->isGrounded());
    EXPECT_LT(controller->velocity().y, 0.0f);
    world.Step(100, kStep);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(walker->transform().position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(controller->velocity().y, 0.0f, 1e-4f);
}

TEST(Walking, AWalkerEntersTriggersAsASolidCapsule) {
    TestWorld world;
    Events padLog;
    // Covers x from 2.5 to 3.5 and y from -0.1 to 0.1. In its one second the walker goes from 0 to
    // about 4, so its feet cross the pad.
    MakeBox(world, "pad", {3, 0, 0}, {1, 0.2f, 1}, true)->AddComponent<TriggerLog>(padLog);
    MakeWalker(world, glm::vec3(0.0f), {4, 0, 0});
    world.RunFor(1.0, kStep);
    const Events log = Take(padLog);
    // Guards the call to front() below, which has no meaning on an empty list. Only the first
    // event is pinned down; how many follow is left open.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "enter walker");
}

}  // namespace
// Shapes are remembered between steps; a change to a collider's own fields or to any
// ancestor's pose must show in the next query.
TEST(ColliderShape, FollowsItsOwnFieldsAndItsAncestorsAtOnce) {
    const struct {
        const char* name;
        // Changes one thing, on either the parent or the ball, without running a step.
        std::function<void(SceneObject& holder, SceneObject& ball)> change;
        Bounds expected;
    } cases[] = {
        {"holder moved",
         [](SceneObject& h, SceneObject&) {
             glm::vec3 p = h.transform().localPosition();
             p.x = 4;
             h.transform().SetLocalPosition(p);
         },
         {{3.5f, -0.5f, -0.5f}, {4.5f, 0.5f, 0.5f}}},
        {"holder scaled",
         [](SceneObject& h, SceneObject&) {
             // Doubling the holder doubles the ball's radius of 0.5 to 1, though nothing on the
             // ball itself has changed.
             h.transform().SetLocalScale({2, 2, 2});
         },
         {{-1, -1, -1}, {1, 1, 1}}},
        {"radius",
         [](SceneObject&, SceneObject& b) { b.GetComponent<SphereCollider>()->radius = 1; },
         {{-1, -1, -1}, {1, 1, 1}}},
        {"center",
         [](SceneObject&, SceneObject& b) { b.GetComponent<SphereCollider>()->center.y = 2; },
         {{-0.5f, 1.5f, -0.5f}, {0.5f, 2.5f, 0.5f}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TestWorld world;
        SceneObject* holder = world.CreateObject("holder");
        SceneObject* ball = MakeBall(world, "ball");
        ball->transform().SetParent(&holder->transform());
        world.Step();
        const Collider& collider = *ball->GetComponent<SphereCollider>();
        // The step and this query make sure that a shape has been worked out before the change.
        // Without them the query after it could pass simply by computing for the first time.
        EXPECT_EQ(collider.WorldBounds().max, glm::vec3(0.5f));
        each.change(*holder, *ball);
        // No step runs between the change and this query, so the new bounds can't come from a
        // refresh made during a step.
        const Bounds seen = collider.WorldBounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(seen.min[axis], each.expected.min[axis], 1e-5f);
            EXPECT_NEAR(seen.max[axis], each.expected.max[axis], 1e-5f);
        }
    }
}

}  // namespace engine
