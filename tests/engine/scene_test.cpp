/*
 * Drives the engine's world frame by frame and checks when component callbacks, routines,
 * destruction, lookups and scene loads take effect. A Journal component appends "label:step"
 * strings to a vector owned by the test, and the tests compare that vector whole or ask IndexOf
 * for the place of one line. The usual path is to create a TestWorld, add objects, let time pass
 * with Step, Frame or RunFor, then read the journal or see whether an engine::Ref still tests
 * true. The later tests skip the journal and check component lookup by class, scene replacement
 * and remembered world poses through return values.
 */
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/data/Prefab.h"
#include "engine/scene/World.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::SceneObject;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using testing_support::TestWorld;

// Writes each step it receives into a shared journal, tagged with its label.
class Journal : public engine::Component {
public:
    // Null until AddJournal assigns it, and Note drops steps while it is null. A callback that
    // runs inside AddComponent therefore leaves no line.
    std::vector<std::string>* out = nullptr;
    std::string label;
    // Handed to the engine through StartPriority. Lower numbers start earlier: -10 goes before 0.
    int priority = 0;

    int StartPriority() const override { return priority; }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // The first note comes before any co_await, so it shows whether the body ran inside
    // StartRoutine. The second shows when the wait ended.
    Routine WaitThenNote(double seconds) {
        Note("routine begins");
        co_await WaitSeconds{seconds};
        Note("routine resumes");
    }
    // Has no exit of its own, so it lasts until it is stopped or its owner goes away.
    Routine EveryFrame() {
        for (;;) {
            // Waiting before the first note means that starting the routine logs nothing. Each
            // tick stands for one resumption.
            co_await NextFrame{};
            Note("tick");
        }
    }
    // Waits on the real clock, where WaitThenNote counts game time. The two part ways when a frame
    // is longer than the game time cap.
    Routine RealWait(double seconds) {
        co_await WaitRealSeconds{seconds};
        Note("real resumes");
    }

    void Note(const std::string& step) {
        if (out != nullptr) {
            out->push_back(label + ":" + step);
        }
    }
};

// Fills in the fields only after AddComponent has returned. To see Awake and OnEnable in the
// journal, the caller must hold them back, either with a ConstructionBatch or by using a hidden
// object. Only the vector's address is kept.
Journal* AddJournal(SceneObject* object, std::vector<std::string>& out, const std::string& label,
                    int priority = 0) {
    auto* journal = object->AddComponent<Journal>();
    journal->out = &out;
    journal->label = label;
    journal->priority = priority;
    return journal;
}

// Gives the place of the first match, or -1 when the line is absent. Since -1 is smaller than any
// real index, a missing line counts as earliest in a less-than comparison.
int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST(FrameLoop, CreationStepsOfABatchRunBeforeAnyStart) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    {
        // While the batch is open no Awake or OnEnable runs, which gives AddJournal time to set
        // the label and the vector. Closing the scope releases the callbacks object by object: a
        // wakes and is enabled before b wakes.
        engine::World::ConstructionBatch batch(world);
        AddJournal(world.CreateObject("a"), log, "a");
        AddJournal(world.CreateObject("b"), log, "b");
        EXPECT_TRUE(log.empty());
    }
    world.Step();
    // Two objects give four creation lines and two Start lines, so the first six entries cover
    // everything before the per-frame steps.
    const std::vector<std::string> head(log.begin(), log.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable",
                                              "a:Start", "b:Start"}));
    // b:Start sits at index 5, so a:Update must come later: the whole batch starts before the
    // first object updates.
    EXPECT_LT(IndexOf(log, "b:Start"), IndexOf(log, "a:Update"));
}

TEST(FrameLoop, StartPrioritiesDecideTheOrderBeforeCreationOrder) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    {
        engine::World::ConstructionBatch batch(world);
        // The wallet is created first with priority 0 and the tutorial second with -10. Creation
        // order alone would start the wallet first, so the check passes only if priority is
        // weighed before it.
        AddJournal(world.CreateObject("wallet"), log, "wallet", 0);
        AddJournal(world.CreateObject("tutorial"), log, "tutorial", -10);
    }
    world.Step();
    EXPECT_LT(IndexOf(log, "tutorial:Start"), IndexOf(log, "wallet:Start"));
}

TEST(FrameLoop, RoutinesResumeAfterPerFrameStepsAndBeforeLateSteps) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    Journal* j = AddJournal(world.CreateObject("a"), log, "a");
    // This first frame gets Start out of the way. After the clear below, the next frame holds one
    // Update, one tick and one LateUpdate and can be compared exactly.
    world.Step();
    j->StartRoutine(j->EveryFrame());
    log.clear();
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:Update", "a:tick", "a:LateUpdate"}));
}

TEST(Routines, StartRunsTheBodyAtOnceAndAWaitResumesOnceItsTimeHasGathered) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    Journal* j = AddJournal(world.CreateObject("a"), log, "a");
    world.Step();
    log.clear();
    j->StartRoutine(j->WaitThenNote(1.0));
    EXPECT_EQ(log, (std::vector<std::string>{"a:routine begins"}));
    // A step is 1/60 s, so 59 of them gather about 0.983 s, just short of the 1.0 s wait. The
    // sixtieth completes it.
    world.Step(59);
    EXPECT_EQ(IndexOf(log, "a:routine resumes"), -1);
    world.Step();
    EXPECT_NE(IndexOf(log, "a:routine resumes"), -1);
}

TEST(Routines, RealTimeWaitsIgnoreTheFrameTimeCap) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    Journal* j = AddJournal(world.CreateObject("a"), log, "a");
    world.Step();
    j->StartRoutine(j->RealWait(1.0));
    // One slow frame: game time gains only the 0.1 s cap, the real clock the whole second.
    world.Frame(1.0f, 1.0);
    // Counted in capped game time, a wait of 1.0 s would need ten such frames. The real clock
    // finishes it in this one.
    EXPECT_NE(IndexOf(log, "a:real resumes"), -1);
    // The ordinary first step adds 1/60 s and the slow frame adds 0.1 s, about 0.1167 s together.
    EXPECT_NEAR(world.time().time, 1.0 / 60 + 0.1, 1e-6);
}

TEST(Routines, HidingTheObjectStopsThemAndShowingDoesNotRestartThem) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    SceneObject* object = world.CreateObject("a");
    Journal* j = AddJournal(object, log, "a");
    world.Step();
    j->StartRoutine(j->WaitThenNote(0.5));
    object->SetActive(false);
    // The count drops inside SetActive(false) itself, with no frame in between.
    EXPECT_EQ(world.routineCount(), 0u);
    object->SetActive(true);
    // Runs for twice the 0.5 s wait, so a routine that had survived or been restarted would have
    // left its line by now.
    world.RunFor(1.0);
    EXPECT_EQ(IndexOf(log, "a:routine resumes"), -1);
    EXPECT_NE(IndexOf(log, "a:OnDisable"), -1);
}

TEST(Routines, StopRoutineEndsOnlyThatRoutine) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    Journal* j = AddJournal(world.CreateObject("a"), log, "a");
    world.Step();
    // Both routines belong to the same component, and the handle names just this one. The tick
    // found at the end shows that the other kept running.
    const engine::RoutineHandle first = j->StartRoutine(j->WaitThenNote(0.5));
    j->StartRoutine(j->EveryFrame());
    j->StopRoutine(first);
    world.RunFor(1.0);
    EXPECT_EQ(IndexOf(log, "a:routine resumes"), -1);
    EXPECT_NE(IndexOf(log, "a:tick"), -1);
}

TEST(Destruction, TakesEffectAtTheEndOfTheFrameAndReferencesThenTestNull) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    SceneObject* parent = world.CreateObject("parent");
    // Attached through the parent's transform and never destroyed by name below. It has to go
    // because its parent goes.
    SceneObject* child = world.CreateObject("child", &parent->transform());
    AddJournal(child, log, "child");
    engine::Ref<SceneObject> parentRef(parent);
    engine::Ref<SceneObject> childRef(child);
    world.Step();
    // Only asks for the destruction. The next Step carries it out, and after that both Refs test
    // false.
    world.Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    world.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // Presence is checked first, because a missing line would give -1 and satisfy the order check
    // below.
    EXPECT_NE(IndexOf(log, "child:OnDisable"), -1);
    EXPECT_LT(IndexOf(log, "child:OnDisable"), IndexOf(log, "child:OnDestroy"));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Destruction, AfterADelayWaitsThatManyGameSeconds) {
    TestWorld world;
    SceneObject* object = world.CreateObject("bill");
    engine::Ref<SceneObject> ref(object);
    world.Destroy(object, 0.7f);
    // The two checks fall at 0.65 s and 0.75 s, each 0.05 s or three frames away from the 0.7 s
    // delay, so rounding of a single frame does not decide the result.
    world.RunFor(0.65);
    EXPECT_TRUE(ref);
    world.RunFor(0.1);
    EXPECT_FALSE(ref);
}

TEST(Destruction, RemovingOneComponentKeepsTheObject) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    SceneObject* object = world.CreateObject("pad");
    Journal* j = AddJournal(object, log, "pad");
    engine::Ref<Journal> ref(j);
    world.Step();
    // Given a component instead of an object, Destroy removes that component alone. The object
    // stays usable, which the lookup and the count of 1 below confirm.
    world.Destroy(j);
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(object->GetComponent<Journal>(), nullptr);
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST(Instantiate, TheCopysCreationStepRunsInsideTheCall) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    auto prefab = engine::Prefab::FromCode(
        "bill", [&log](SceneObject& root) { AddJournal(&root, log, "copy"); });
    // A frame passes before the copy exists. The exact comparison below would fail if building the
    // prefab or running this frame had logged anything.
    world.Step();
    SceneObject* copy = prefab->Instantiate(world, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    // The lines carry the "copy" label, so the copy's fields were already in place when its Awake
    // ran.
    EXPECT_EQ(log, (std::vector<std::string>{"copy:Awake", "copy:OnEnable"}));
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
    // Start is not part of Instantiate. It waits for the next frame, as it does for objects made
    // directly.
    world.Step();
    EXPECT_NE(IndexOf(log, "copy:Start"), -1);
}

TEST(Instantiate, ThePrototypeIsReadableAndNeverWakes) {
    std::vector<std::string> log;
    auto prefab = engine::Prefab::FromCode(
        "bill", [&log](SceneObject& root) { AddJournal(&root, log, "proto")->priority = 7; });
    // ASSERT rather than EXPECT, since the next line reads through the pointer. No world exists in
    // this test: the prototype lives in the prefab alone.
    ASSERT_NE(prefab->Prototype<Journal>(), nullptr);
    EXPECT_EQ(prefab->Prototype<Journal>()->priority, 7);
    EXPECT_TRUE(log.empty());
}

TEST(Activation, HiddenObjectsWakeWhenFirstShownAndStartOnlyWhenShown) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    SceneObject* object = world.CreateHidden("room");
    AddJournal(object, log, "room");
    // A whole frame passes over the hidden object without a single callback, not even Awake.
    world.Step();
    EXPECT_TRUE(log.empty());
    object->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"room:Awake", "room:OnEnable"}));
    world.Step();
    // Index 2 follows the two lines compared above, so Start must be the very next step after
    // them.
    EXPECT_EQ(log[2], "room:Start");
}

TEST(Activation, ActiveInHierarchyFollowsParents) {
    TestWorld world;
    SceneObject* parent = world.CreateObject("parent");
    SceneObject* child = world.CreateObject("child", &parent->transform());
    parent->SetActive(false);
    // activeSelf is the object's own flag and is untouched by the parent. activeInHierarchy also
    // needs every ancestor to be active, so only that one changes here.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST(Finding, ByTagAndByTypeSeeOnlyActiveObjects) {
    std::vector<std::string> log;  // outlives the world, which journals its teardown
    TestWorld world;
    // The hidden object is made first and carries the same tag and component type. A search that
    // ignored activity would come upon it before the shown one.
    SceneObject* hidden = world.CreateObject("hidden");
    hidden->SetTag("Queue");
    AddJournal(hidden, log, "h");
    hidden->SetActive(false);
    SceneObject* shown = world.CreateObject("shown");
    shown->SetTag("Queue");
    Journal* j = AddJournal(shown, log, "s");
    EXPECT_EQ(world.FindObjectsWithTag("Queue"), std::vector<SceneObject*>{shown});
    EXPECT_EQ(world.FindWithTag("Queue"), shown);
    EXPECT_EQ(world.FindObjectOfType<Journal>(), j);
    EXPECT_EQ(world.FindObjectsOfType<Journal>().size(), 1u);
}

// Lookups by class: a class's own components and those of classes made from it, in the
// object's order, whether the component came from AddComponent<T> or was handed over made.
class Seller : public engine::Component {};
class Pad : public Seller {};
class Lamp final : public engine::Component {};
// Not a Component itself, so a lookup by this class has to find it as a second base of Counter.
// The virtual destructor makes it polymorphic, which the dynamic_cast in AllOn requires.
class Countable {
public:
    virtual ~Countable() = default;
};
class Counter : public engine::Component, public Countable {};

// Turns the results for any class T into Component pointers, so that one table type can hold the
// expected values for all lookups.
template <class T>
std::vector<const engine::Component*> AllOn(const SceneObject& object) {
    std::vector<const engine::Component*> found;
    for (const T* each : object.GetComponents<T>()) {
        // From Countable this is a sideways cast through the whole object to its Component base,
        // which a static_cast could not do.
        found.push_back(dynamic_cast<const engine::Component*>(each));
    }
    return found;
}

TEST(Finding, ByClassSeesTheClassAndClassesMadeFromIt) {
    TestWorld world;
    SceneObject* object = world.CreateObject("pad");
    engine::Component* lamp = object->AddComponent<Lamp>();
    engine::Component* pad = object->AddComponent<Pad>();
    engine::Component* seller = object->AddComponent<Seller>();
    engine::Component* counter = object->AddComponent<Counter>();
    // Handed over ready made, and added last, so it must come last in every list it belongs to.
    engine::Component* handedPad = object->AddComponent(std::make_unique<Pad>());
    using Found = std::vector<const engine::Component*>;
    const struct {
        const char* name;
        // Kept as a function because each lookup runs three times: twice before the removal and
        // once after it.
        std::function<Found()> lookup;
        Found before;  // every component on
        // With pad gone the next match in the object's order moves up: seller for the first
        // Seller, handedPad for the first Pad. Rows that never matched pad stay the same.
        Found after;   // the first pad removed
    } cases[] = {
        {"first seller", [&] { return Found{object->GetComponent<Seller>()}; }, {pad}, {seller}},
        {"first pad", [&] { return Found{object->GetComponent<Pad>()}; }, {pad}, {handedPad}},
        {"first const pad",
         [&] { return Found{object->GetComponent<const Pad>()}; },
         {pad},
         {handedPad}},
        {"lamp", [&] { return Found{object->GetComponent<Lamp>()}; }, {lamp}, {lamp}},
        {"every seller",
         [&] { return AllOn<Seller>(*object); },
         {pad, seller, handedPad},
         {seller, handedPad}},
        {"every pad", [&] { return AllOn<Pad>(*object); }, {pad, handedPad}, {handedPad}},
        {"every countable", [&] { return AllOn<Countable>(*object); }, {counter}, {counter}},
        {"every component",
         [&] { return AllOn<engine::Component>(*object); },
         {lamp, pad, seller, counter, handedPad},
         {lamp, seller, counter, handedPad}},
    };
    // Each lookup twice: the second asks what the first learnt.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(each.lookup(), each.before);
        EXPECT_EQ(each.lookup(), each.before);
    }
    // The removal happens during the Step. Answers remembered from the loop above must be dropped
    // by then, or the lookups would still return pad.
    world.Destroy(pad);
    world.Step();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(each.lookup(), each.after);
    }
}

class CountingSource : public engine::SceneSource {
public:
    int SceneCount() const override { return 2; }
    // Leaves one object named after the index, such as "scene 1", so a test can tell which scene
    // was built. It always succeeds and never writes to the error string.
    bool Build(engine::World& world, int index, std::string*) override {
        world.CreateObject("scene " + std::to_string(index));
        return true;
    }
};

TEST(SceneLoading, ReplacesTheSceneButKeepsObjectsMarkedToStay) {
    TestWorld world;
    CountingSource source;
    world.SetSceneSource(&source);
    ASSERT_TRUE(world.LoadScene(0));
    SceneObject* kept = world.CreateObject("kept");
    // Made after scene 0 was loaded, so without this mark it would be replaced along with that
    // scene.
    world.DontDestroyOnLoad(kept);
    engine::Ref<SceneObject> keptRef(kept);
    engine::Ref<SceneObject> first(world.Find("scene 0"));
    // A request, followed by a Step before the results are read. LoadScene above builds at once,
    // as "scene 0" can be found right after it.
    world.RequestSceneLoad(1);
    world.Step();
    EXPECT_FALSE(first);
    EXPECT_TRUE(keptRef);
    EXPECT_NE(world.Find("scene 1"), nullptr);
    EXPECT_EQ(world.activeSceneIndex(), 1);
}

// World poses are remembered between queries; whatever changes on the way up the chain must
// show at once in a grandchild that was asked before.
TEST(WorldPose, FollowsEveryChangeUpTheChainAtOnce) {
    struct Chain {
        SceneObject* top;
        SceneObject* middle;
        SceneObject* leaf;
        SceneObject* elsewhere;
    };
    // A quarter turn about +y carries +z to +x. With the leaf one unit along z from the middle,
    // turning the middle takes it from (0, 0, 1) to (1, 0, 0).
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const struct {
        const char* name;
        std::function<void(Chain&)> change;
        // Worked out from the leaf's local (0, 0, 1). Moving the top by 10 in x gives (10, 0, 1),
        // doubling its scale gives (0, 0, 2), and the parent at x = 5 gives (5, 0, 1), because
        // passing false to SetParent keeps the local values.
        glm::vec3 leafPosition;
    } cases[] = {
        {"top moved",
         [](Chain& c) {
             c.top->transform().SetLocalPosition({10, 0, 0});
         },
         {10, 0, 1}},
        {"middle turned",
         [&](Chain& c) { c.middle->transform().SetLocalRotation(quarter); },
         {1, 0, 0}},
        {"top scaled",
         [](Chain& c) {
             c.top->transform().SetLocalScale({2, 2, 2});
         },
         {0, 0, 2}},
        {"leaf moved to another parent",
         [](Chain& c) { c.leaf->transform().SetParent(&c.elsewhere->transform(), false); },
         {5, 0, 1}},
        {"leaf's own field",
         [](Chain& c) {
             // p is a copy, so changing p.z alone would do nothing. The setter has to be called to
             // move the leaf.
             glm::vec3 p = c.leaf->transform().localPosition();
             p.z = 3;
             c.leaf->transform().SetLocalPosition(p);
         },
         {0, 0, 3}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TestWorld world;
        Chain chain{world.CreateObject("top"), nullptr, nullptr, world.CreateObject("elsewhere")};
        chain.middle = world.CreateObject("middle", &chain.top->transform());
        chain.leaf = world.CreateObject("leaf", &chain.middle->transform());
        chain.elsewhere->transform().SetLocalPosition({5, 0, 0});
        chain.leaf->transform().SetLocalPosition({0, 0, 1});
        const engine::Transform& leaf = chain.leaf->transform();
        // These queries matter beyond their values: they make the leaf remember its pose before
        // the change. Without them a stale pose could not show up below.
        EXPECT_EQ(leaf.position(), glm::vec3(0, 0, 1));
        EXPECT_EQ(leaf.worldPose().position(), glm::vec3(0, 0, 1));
        each.change(chain);
        // Three ways to ask for the same point, the last by transforming the leaf's own origin.
        // All must agree after the change.
        for (const glm::vec3& seen :
             {leaf.position(), leaf.worldPose().position(), leaf.TransformPoint(glm::vec3(0.0f))}) {
            EXPECT_NEAR(seen.x, each.leafPosition.x, 1e-5f);
            EXPECT_NEAR(seen.y, each.leafPosition.y, 1e-5f);
            EXPECT_NEAR(seen.z, each.leafPosition.z, 1e-5f);
        }
        // The leaf has no scale or rotation of its own, so both must equal those of its current
        // parent, which is elsewhere in the reparenting row.
        EXPECT_NEAR(leaf.lossyScale().x, leaf.parent()->lossyScale().x, 1e-6f);
        // The dot product of two unit quaternions is 1 when they are the same rotation.
        EXPECT_NEAR(glm::dot(leaf.rotation(), leaf.parent()->rotation()), 1.0f, 1e-6f);
    }
}

}  // namespace
