/*
 * Loads small scenes from JSON text, fires the hook on their bell and checks what the hook did.
 * Show, hide and call actions are read back from the scene's objects and a static tally, while
 * sounds, particles and the like are read from a recording sink. The HookScene tests follow one
 * path: Load with a hook, Ring, then look at the results. The BrokenHooks cases never reach a
 * world: they stop at the library and compare the first error it reports.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "RecordingFeedback.h"
#include "TestWorld.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLibrary.h"
#include "engine/feel/FeedbackService.h"
#include "engine/feel/Hook.h"
#include "engine/feel/HookField.h"

namespace {

using testing_support::RecordingFeedback;
using testing_support::TestWorld;

// Fires its hook when rung, as a game component fires walkFeel.
class HookBell : public engine::Component {
public:
    engine::Hook onRing;
    void Ring() { onRing.Invoke(); }
};

// Counts what hooks ask of it; the count outlives the component.
class HookTally : public engine::Component {
public:
    // Being static, the sum is shared by the whole test program, so Load sets it back to zero
    // after loading a scene.
    static inline int total = 0;
    void Add(int amount) { total += amount; }
};

}  // namespace

// The registered names are the ones the scene text uses, as in "type": "HookBell" and
// "@tally:HookTally.Add".
PUMPWICK_COMPONENT(HookBell, [](auto& c) { c.field("onRing", &HookBell::onRing); })
PUMPWICK_COMPONENT(HookTally, [](auto& c) { c.op("Add", &HookTally::Add); })

namespace {

// A lamp (shown), a sign (hidden), a tally and a bell whose hook is `hook`.
class HookScene : public ::testing::Test {
protected:
    // The hook is pasted in as raw JSON, so it has to be a complete value such as a list or null.
    // A failed ASSERT here leaves only Load, and the calling test carries on.
    void Load(const std::string& hook) {
        const std::string text = R"({"objects": [
            {"id": "lamp", "name": "Lamp", "position": [1, 2, 3]},
            {"id": "sign", "name": "Sign", "active": false, "position": [4, 0, 0]},
            {"id": "tally", "name": "Tally", "components": [{"type": "HookTally"}]},
            {"id": "bell", "name": "Bell", "components": [{"type": "HookBell", "onRing": )" +
                                 hook + "}]}]}";
        std::vector<std::string> errors;
        ASSERT_TRUE(library.AddSceneText(text, "scenes/test.json", &errors) &&
                    library.Check(&errors))
            << errors.front();
        world.SetSceneSource(&library);
        // The last scene is the one just added, which matters when a test calls Load more than
        // once.
        ASSERT_TRUE(world.LoadScene(library.SceneCount() - 1));
        HookTally::total = 0;
    }
    engine::SceneObject& Object(const char* name) { return *world.Find(name); }
    // Walks the full object list by name, so it also finds objects that are inactive, such as the
    // sign before it is shown or the lamp after it is hidden. A missing name throws, which fails
    // the test instead of handing back a null reference.
    engine::SceneObject& Hidden(const char* name) {
        for (const auto& object : world.objects()) {
            if (object->name() == name) {
                return *object;
            }
        }
        throw std::runtime_error(std::string("no object ") + name);
    }
    void Ring() { Hidden("Bell").GetComponent<HookBell>()->Ring(); }

    // The library is declared before the world that is given its address, so it is destroyed after
    // it. The feedback recorder takes the world and therefore comes last.
    engine::SceneLibrary library;
    TestWorld world;
    RecordingFeedback feedback{world};
};

TEST_F(HookScene, ShowHideAndCallRunAtOnceInOrder) {
    Load(R"([{"hide": "@lamp"}, {"show": "@sign"}, {"call": "@tally:HookTally.Add", "arg": 3},
             {"call": "@tally:HookTally.Add", "arg": 4}])");
    // No frame is stepped between the ring and the checks, so the actions have to take effect
    // inside Invoke itself.
    Ring();
    EXPECT_FALSE(Hidden("Lamp").activeSelf());
    EXPECT_TRUE(Hidden("Sign").activeSelf());
    // Both calls add to the tally, 3 + 4 = 7, so losing either argument or either call would show.
    EXPECT_EQ(HookTally::total, 7);
    EXPECT_TRUE(feedback.events().empty());
}

TEST_F(HookScene, AnAbsentOrEmptyHookDoesNothing) {
    for (const char* hook : {"null", "[]"}) {
        SCOPED_TRACE(hook);
        Load(hook);
        EXPECT_TRUE(Hidden("Bell").GetComponent<HookBell>()->onRing.empty());
        Ring();
        EXPECT_TRUE(feedback.events().empty());
    }
}

TEST_F(HookScene, FeedbackReachesTheSinkWithKindIdTargetAndPosition) {
    Load(R"([{"sound": "coin"}, {"particles": "coins", "at": "@lamp"},
             {"punchScale": "@sign", "amount": 0.2, "duration": 0.25},
             {"camera": "shake", "amount": 0.3, "duration": 0.2}, {"vibrate": 0.1}])");
    Ring();
    // A summary entry is the kind, a colon and the id; punchScale and vibrate carry no id and end
    // at the colon.
    EXPECT_EQ(feedback.Summary(),
              (std::vector<std::string>{"sound:coin", "particles:coins",
                                        "punchScale:", "camera:shake", "vibrate:"}));
    const auto& events = feedback.events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].target.get(), nullptr);
    EXPECT_EQ(events[1].target.get(), &Hidden("Lamp"));
    EXPECT_EQ(events[1].position, glm::vec3(1, 2, 3));
    EXPECT_EQ(events[2].target.get(), &Hidden("Sign"));
    // The position comes from the target of the punch, here the sign at (4, 0, 0), even though the
    // sign is hidden.
    EXPECT_EQ(events[2].position, glm::vec3(4, 0, 0));
    EXPECT_FLOAT_EQ(events[2].amount, 0.2f);
    EXPECT_FLOAT_EQ(events[2].duration, 0.25f);
    EXPECT_FLOAT_EQ(events[3].amount, 0.3f);
    // The bare number given to vibrate arrives as its duration.
    EXPECT_FLOAT_EQ(events[4].duration, 0.1f);
}

TEST_F(HookScene, ActionsOnDestroyedObjectsAreSkipped) {
    Load(R"([{"call": "@tally:HookTally.Add", "arg": 1}, {"hide": "@lamp"},
             {"particles": "dust", "at": "@lamp"}, {"punchScale": "@lamp"}, {"sound": "coin"}])");
    world.Destroy(&Object("Tally"));
    world.Destroy(&Object("Lamp"));
    // The frame after Destroy lets the world carry out the removal before the hook fires at
    // references that no longer lead anywhere.
    world.Step();
    Ring();
    EXPECT_EQ(HookTally::total, 0);
    // The sound is last in the list, so its arrival shows that the skipped actions before it did
    // not end the run.
    EXPECT_EQ(feedback.Summary(), (std::vector<std::string>{"sound:coin"}));
}

TEST_F(HookScene, WithoutASinkFeedbackIsDropped) {
    Load(R"([{"sound": "coin"}, {"show": "@sign"}])");
    // Taking the sink away affects feedback only; the show action changes the object directly and
    // still has to work.
    world.GetService<engine::FeedbackService>().SetSink(nullptr);
    Ring();
    EXPECT_TRUE(Hidden("Sign").activeSelf());
    EXPECT_TRUE(feedback.events().empty());
}

// One faulty hook and the start of the message it should cause, counted from just after the path
// of the hook.
struct BrokenHook {
    const char* what;
    const char* hook;
    const char* expected;
};

class BrokenHooks : public ::testing::TestWithParam<BrokenHook> {};

TEST_P(BrokenHooks, NameTheBadKeyAndWhereItIs) {
    engine::SceneLibrary library;
    std::vector<std::string> errors;
    // The first object gives the cases a valid "@x" with a HookTally. The faulty hook sits in the
    // second object's first component, hence /objects/1/components/0 in the prefix below.
    const std::string text =
        std::string(R"({"objects": [{"id": "x", "components": [{"type": "HookTally"}]},
                                     {"components": [{"type": "HookBell", "onRing": )") +
        GetParam().hook + "}]}]}";
    // Check runs only when the text was accepted. Both add to the same list, so its front is the
    // first error of whichever stage failed.
    const bool ok =
        library.AddSceneText(text, "scenes/gym.json", &errors) && library.Check(&errors);
    EXPECT_FALSE(ok);
    ASSERT_FALSE(errors.empty());
    const std::string prefix = "scenes/gym.json: /objects/1/components/0/onRing";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and the rest of the message may vary.
    EXPECT_EQ(errors.front().rfind(prefix + GetParam().expected, 0), 0u) << errors.front();
}

// Expected texts that begin with a slash go on to an entry and its key: "/1/sond" is the key
// `sond` in the second entry. The hook that is not a list has no entry to name, so its text starts
// at the colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenHooks,
    ::testing::Values(
        BrokenHook{"unknown action", R"([{"sound": "coin"}, {"sond": "coin"}])",
                   "/1/sond: unknown hook action \"sond\"; expected show, hide, call, sound"},
        BrokenHook{"key of another action", R"([{"sound": "coin", "amount": 1}])",
                   "/0/amount: unknown key \"amount\" in a sound action; it takes \"at\""},
        BrokenHook{"two actions in one entry", R"([{"show": "@x", "hide": "@x"}])",
                   "/0: one action per entry"},
        BrokenHook{"not a list", R"({"sound": "coin"})", ": expected a list of hook actions"},
        BrokenHook{"dangling reference", R"([{"show": "@nobody"}])",
                   "/0/show: no object with id \"nobody\""},
        BrokenHook{"dangling place", R"([{"particles": "coins", "at": "@nobody"}])",
                   "/0/at: no object with id \"nobody\""},
        BrokenHook{"bad number", R"([{"camera": "shake", "duration": "long"}])",
                   "/0/duration: expected a number"},
        BrokenHook{"missing id", R"([{"sound": ""}])", "/0/sound: expected a sound id"},
        BrokenHook{"unknown operation", R"([{"call": "@x:HookTally.Nope"}])",
                   "/0/call: HookTally has no operation \"Nope\""}),
    [](const ::testing::TestParamInfo<BrokenHook>& info) {
        // Test names may hold only letters, digits and underscores, so "unknown action" becomes
        // "unknown_action".
        std::string name = info.param.what;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

}  // namespace
