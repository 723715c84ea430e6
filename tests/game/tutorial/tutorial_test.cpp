/*
 * Follows the tutorial from the follower counter through its named steps to the pad that sells the
 * locker room. Builders create a component on a hidden object, fill its fields and then show the
 * object, so that it wakes with its references in place. The steps are one Tutorial class whose
 * behaviour depends on the object's name, so the names passed to BuildStep matter. The saved flag
 * kTutorialDone links the parts: the last steps write it, while the manager and the steps read it
 * to put themselves away. Sounds are checked through RecordingFeedback, which counts the hooks by
 * their label.
 */
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "../stations/StationFixtures.h"
#include "GameFixtures.h"
#include "RecordingFeedback.h"
#include "ScriptedAds.h"
#include "TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/people/Client.h"
#include "game/people/ClientBehaviour.h"
#include "game/people/ClientTiredness.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/stations/BuyRoomsFeels.h"
#include "game/stations/GymEquipment.h"
#include "game/tutorial/BuyRoomsTutorial.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialManager.h"

namespace {

using testing_support::RecordingFeedback;
using testing_support::SoundHook;
using testing_support::TestWorld;

// The tutorial manager with its counter, hooks and the objects its two branches show or
// hide; everything it shows starts hidden and everything it hides starts shown.
struct Manager {
    TutorialManager* manager = nullptr;
    engine::Text* counter = nullptr;
    engine::SceneObject* uiTutorial = nullptr;
    engine::SceneObject* threesOutside = nullptr;
    engine::SceneObject* nextTutorial = nullptr;
    engine::SceneObject* mainReception = nullptr;
    engine::SceneObject* mainGymRoom = nullptr;
    engine::SceneObject* buyLocker = nullptr;
};

Manager BuildManager(TestWorld& world) {
    Manager built;
    // Makes an object with the given starting state, chosen as the opposite of what the manager
    // should bring about, so that a change can be seen.
    auto shown = [&world](const char* name, bool active) {
        engine::SceneObject* object = world.CreateObject(name);
        object->SetActive(active);
        return object;
    };
    // The manager wakes at the SetActive near the end, after its references, delay and hooks are
    // filled in.
    engine::SceneObject* object = world.CreateHidden("TutorialManager");
    TutorialManager& manager = *object->AddComponent<TutorialManager>();
    built.manager = &manager;
    built.counter = world.CreateObject("counter")->AddComponent<engine::Text>();
    built.uiTutorial = shown("uiTutorial", true);
    built.threesOutside = shown("threesOutside", true);
    built.nextTutorial = shown("nextTutorial", false);
    built.mainReception = shown("mainReception", false);
    built.mainGymRoom = shown("mainGymRoom", false);
    built.buyLocker = shown("buyLocker", true);
    manager.qtdTutorialText = built.counter;
    manager.uiTutorial = built.uiTutorial;
    manager.threesOutside = built.threesOutside;
    manager.nextTutorial = built.nextTutorial;
    manager.mainReception = built.mainReception;
    manager.mainGymRoom = built.mainGymRoom;
    manager.buyLocker = built.buyLocker;
    // The tests run for 1.05 seconds to get just past this delay.
    manager.secondsToGoneFirstTuto = 1.0f;
    manager.AddPeople = SoundHook("add");
    manager.FirstTutorial = SoundHook("first");
    object->SetActive(true);
    return built;
}

class FirstStep : public ::testing::Test {
protected:
    // Must stay ahead of feedback_, which is built from it: members are initialised in the order
    // of their declaration.
    TestWorld world_;
    RecordingFeedback feedback_{world_};
};

TEST_F(FirstStep, TheFifthFollowerChangesNothingAndTheStepEndsAfterItsDelay) {
    Manager built = BuildManager(world_);
    world_.Step();
    // The counter stops at 4, so the fifth call adds no "add" sound and does not play "first"
    // again.
    for (int follower = 0; follower < 5; ++follower) {
        built.manager->AddQtd();
    }
    EXPECT_EQ(built.counter->text, "4/4");
    EXPECT_EQ(feedback_.Count("sound", "add"), 4);
    EXPECT_EQ(feedback_.Count("sound", "first"), 1);
    // The fourth follower only starts the delay; until it has passed, the step does not count as
    // complete.
    EXPECT_FALSE(built.manager->CompleteTutorial());

    world_.RunFor(1.05);
    EXPECT_TRUE(built.manager->CompleteTutorial());
    EXPECT_FALSE(built.uiTutorial->activeSelf());
    EXPECT_FALSE(built.threesOutside->activeSelf());
    EXPECT_TRUE(built.mainReception->activeSelf());
    EXPECT_TRUE(built.nextTutorial->activeSelf());
}

TEST_F(FirstStep, ItsEndHidesTheArrowOfEveryListedPerson) {
    Manager built = BuildManager(world_);
    PeopleManager* people = world_.CreateObject("people")->AddComponent<PeopleManager>();
    // The person stays asleep: only its place in the list and its arrow matter here.
    PeopleBasics* person = world_.CreateHidden("person")->AddComponent<PeopleBasics>();
    // Created shown, so that finding it hidden at the end proves the step did it.
    engine::SceneObject* arrow = world_.CreateObject("arrow");
    person->tutorialArrow = arrow;
    people->AddList(person);
    world_.Step();
    for (int follower = 0; follower < 4; ++follower) {
        built.manager->AddQtd();
    }
    world_.RunFor(1.05);
    EXPECT_FALSE(arrow->activeSelf());
}

// With the flag saved, the manager shows both main rooms, hides the locker pad and the tutorial
// UI, and then hides its own object. AddQtd can still be called on it, so the counter and its
// sound go up to four, but the end of the step is not set off.
TEST_F(FirstStep, AfterTheTutorialTheCounterStillTakesFourButTheStepNeverEnds) {
    // Has to be written before the manager is built, since the manager reads it when it starts.
    world_.prefs().SetInt(SavedKeys::kTutorialDone, 1);
    Manager built = BuildManager(world_);
    world_.Step();
    EXPECT_TRUE(world_.prefs().HasKey(SavedKeys::kDoneTutorialMoney));
    EXPECT_FALSE(built.manager->gameObject().activeSelf());
    EXPECT_TRUE(built.mainReception->activeSelf());
    EXPECT_TRUE(built.mainGymRoom->activeSelf());
    EXPECT_FALSE(built.buyLocker->activeSelf());
    EXPECT_FALSE(built.uiTutorial->activeSelf());

    for (int follower = 0; follower < 5; ++follower) {
        built.manager->AddQtd();
    }
    // Twice the manager's delay, so an end that was scheduled by mistake would have shown by now.
    world_.RunFor(2.0);
    EXPECT_EQ(built.counter->text, "4/4");
    EXPECT_EQ(feedback_.Count("sound", "add"), 4);
    EXPECT_EQ(feedback_.Count("sound", "first"), 0);
    EXPECT_FALSE(built.manager->CompleteTutorial());
    EXPECT_FALSE(built.nextTutorial->activeSelf());
}

// The manager's start writes the marker that makes the wallet load its saved balance, so it has to
// run before the wallet's start. In the wrong order the balance would be the avatar's own 50
// instead of 777.
TEST(TutorialStartOrder, TheFirstRunAfterTheTutorialRestoresTheSavedBalance) {
    TestWorld world;
    world.prefs().SetInt(SavedKeys::kTutorialDone, 1);
    world.prefs().SetInt(SavedKeys::kMoney, 777);
    // The wallet is made first, so creation order alone would start it first.
    testing_support::Avatar avatar =
        testing_support::BuildAvatar(world, testing_support::AvatarOptions{.startingMoney = 50});
    BuildManager(world);
    world.Step();
    EXPECT_EQ(avatar.money->currentMoney, 777);
}

// A later step on its own object, named as scenes name it, with a hint, a next step
// and a completion hook.
struct Step {
    // The Tutorial component under test; it may be destroyed with its object once the step is
    // over, so tests that wait for that hold a Ref to the object.
    Tutorial* step = nullptr;
    engine::SceneObject* next = nullptr;
    engine::SceneObject* punchUI = nullptr;
};

// By default the next step is shown after 0.5 seconds and this one goes after 1.0, so the chain
// continues. The name selects what the step waits for.
struct StepSpec {
    std::string name;
    float timeToDestroy = 1.0f;
    float timeToActive = 0.5f;
};

// The fill callback runs while the object is still hidden, so references that only some steps need
// are set before the step wakes.
Step BuildStep(TestWorld& world, const StepSpec& spec,
               const std::function<void(Tutorial&)>& fill = {}) {
    Step built;
    engine::SceneObject* object = world.CreateHidden(spec.name);
    built.step = object->AddComponent<Tutorial>();
    // Hidden, so that its becoming active shows that the step passed control on.
    built.next = world.CreateHidden("next step");
    // Starts shown, which lets a test see the step turn it off; a test of the hint coming on has
    // to hide it first.
    built.punchUI = world.CreateObject("punchUI");
    built.step->nextTutorialToActive = built.next;
    built.step->punchUI = built.punchUI;
    built.step->timeToDestroy = spec.timeToDestroy;
    built.step->timeToActive = spec.timeToActive;
    built.step->OnDisableUI = SoundHook("hint off");
    if (fill) {
        fill(*built.step);
    }
    object->SetActive(true);
    return built;
}

// An equipment that is never woken: the steps only read its purchase and its claim.
GymEquipment* SleepingEquipment(TestWorld& world) {
    return world.CreateHidden("equipment")->AddComponent<GymEquipment>();
}

TEST(TutorialSteps, ThePunchStepShowsItsHintWhileTheClientIsTiredAndEndsWhenItIsGone) {
    TestWorld world;
    RecordingFeedback feedback(world);
    GymEquipment* gym = SleepingEquipment(world);
    // The figure stays hidden, so none of its components wake. The step just follows the links
    // from the equipment's claim to the client, its hub and the tiredness flag.
    engine::SceneObject* figure = world.CreateHidden("client");
    Client* client = figure->AddComponent<Client>();
    ClientBehaviour* hub = figure->AddComponent<ClientBehaviour>();
    hub->clientTiredness = figure->AddComponent<ClientTiredness>();
    hub->clientTiredness->isTiredness = true;
    client->clientBehaviour = hub;
    gym->claimedBy = client;
    Step built =
        BuildStep(world, {"Tutorial 5 - punch lazy"}, [gym](Tutorial& step) { step.gymRef = gym; });
    // BuildStep leaves the hint shown; hiding it here means that the step itself must bring it
    // back.
    built.punchUI->SetActive(false);

    world.Step(3);
    EXPECT_TRUE(built.punchUI->activeSelf());
    EXPECT_EQ(feedback.Count("sound", "hint off"), 0);

    // Dropping the claim is how the client's leaving looks to the step, which then turns the hint
    // off and plays its hook once.
    gym->claimedBy.reset();
    world.Step();
    EXPECT_FALSE(built.punchUI->activeSelf());
    EXPECT_EQ(feedback.Count("sound", "hint off"), 1);
}

// An equipment without a claim looks the same as one whose client has gone, so the step ends on
// its first frame.
TEST(TutorialSteps, ThePunchStepEndsAtOnceWhenItsEquipmentNeverHadAClient) {
    TestWorld world;
    RecordingFeedback feedback(world);
    GymEquipment* gym = SleepingEquipment(world);
    Step built =
        BuildStep(world, {"Tutorial 5 - punch lazy"}, [gym](Tutorial& step) { step.gymRef = gym; });
    world.Step();
    EXPECT_EQ(feedback.Count("sound", "hint off"), 1);
    EXPECT_FALSE(built.punchUI->activeSelf());
    world.Step(10);
    EXPECT_EQ(feedback.Count("sound", "hint off"), 1) << "a step completes once";
}

// One order of the two delays and whether the next step is expected to appear under it.
struct ChainCase {
    const char* label;
    float timeToDestroy;
    float timeToActive;
    bool nextShown;
};

class TutorialChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(TutorialChain, AStepGoneBeforeItsNextStepShowsStopsTheChain) {
    const ChainCase& c = GetParam();
    TestWorld world;
    engine::SceneObject* padProps = world.CreateObject("locker pad props");
    Step built = BuildStep(world, {"Tutorial 3 - Buy locker", c.timeToDestroy, c.timeToActive},
                           [padProps](Tutorial& step) { step.objectRef = padProps; });
    // Turns false when the object is destroyed, which is how the test sees the step go.
    engine::Ref<engine::SceneObject> stepObject(&built.step->gameObject());
    // While the pad's props exist the step waits; neither delay has begun.
    world.Step(5);
    EXPECT_TRUE(stepObject);

    // The props disappear when a pad is bought, so destroying them stands for the purchase and
    // completes the step.
    world.Destroy(padProps);
    // Longer than the delays of both cases. With 0.2 and 1.0 the step is gone before the moment
    // for showing the next one, so that showing does not happen.
    world.RunFor(3.0);
    EXPECT_FALSE(stepObject);
    EXPECT_EQ(built.next->activeSelf(), c.nextShown);
}

INSTANTIATE_TEST_SUITE_P(Delays, TutorialChain,
                         ::testing::Values(ChainCase{"NextStepShownFirst", 1.0f, 0.5f, true},
                                           ChainCase{"StepDestroyedFirst", 0.2f, 1.0f, false}),
                         [](const auto& info) {
                             // Puts an underscore in place of the fifth character, so
                             // "NextStepShownFirst" is listed as "Next_tepShownFirst". Test names
                             // may hold only letters, digits and underscores, and they must differ
                             // within the suite.
                             return std::string(info.param.label).replace(4, 1, "_");
                         });

// The avatar walks into a step's volume.
void EnterVolume(TestWorld& world, Tutorial& step) {
    step.gameObject().AddComponent<engine::BoxCollider>()->isTrigger = true;
    engine::SceneObject* avatar = world.CreateObject("avatar");
    avatar->SetTag("Player");
    // Starts well outside and stays there for two steps, so that the later move counts as an entry
    // into the volume. The caller must step the world afterwards for the entry to be noticed.
    avatar->transform().SetPosition(glm::vec3(30.0f, 0.0f, 0.0f));
    avatar->AddComponent<engine::BoxCollider>();
    world.Step(2);
    avatar->transform().SetPosition(step.transform().position());
}

// Step 6 ends when its equipment is bought, step 7 when the player enters its volume. Both save
// the flag, but the manager reads it at its start, so the gym room stays hidden in the running
// world.
TEST(TutorialSteps, FinishingSavesTheFlagAtOnceWhileTheRoomsWaitForTheNextStart) {
    for (const char* name : {"Tutorial 6 - buy gym", "Tutorial 7 - complete"}) {
        SCOPED_TRACE(name);
        TestWorld world;
        Manager manager = BuildManager(world);
        GymEquipment* gym = SleepingEquipment(world);
        engine::Text* howMany = world.CreateObject("howMany")->AddComponent<engine::Text>();
        Step built = BuildStep(world, {name}, [gym, howMany](Tutorial& step) {
            step.gymRef = gym;
            step.howMany = howMany;
        });
        world.Step(2);
        // Two idle steps first, to show that the flag comes from the action below and not from the
        // step waking up.
        EXPECT_EQ(world.prefs().GetInt(SavedKeys::kTutorialDone), 0);

        if (std::string(name) == "Tutorial 6 - buy gym") {
            gym->isPurchased = true;
        } else {
            // Step 7 is given the equipment too, but its end is reached through the volume.
            EnterVolume(world, *built.step);
        }
        world.Step(2);
        EXPECT_EQ(world.prefs().GetInt(SavedKeys::kTutorialDone), 1);
        EXPECT_FALSE(manager.mainGymRoom->activeSelf());
        if (std::string(name) == "Tutorial 6 - buy gym") {
            EXPECT_EQ(howMany->text, "1/1");
        }
    }
}

TEST(TutorialSteps, EveryStepRemovesItselfOnceTheTutorialIsDone) {
    TestWorld world;
    world.prefs().SetInt(SavedKeys::kTutorialDone, 1);
    Step built = BuildStep(world, {"Tutorial 3 - Buy locker"});
    world.Step(3);
    // The object is hidden and the next step stays hidden as well, so a finished tutorial does not
    // run on through the chain.
    EXPECT_FALSE(built.step->gameObject().activeSelf());
    EXPECT_FALSE(built.next->activeSelf());
}

// Keeps every key written, so a test can tell what a purchase saved.
class WriteLog : public engine::PreferenceStore {
public:
    // Reads go straight to the inner store and are not noted; the setters alone fill the set.
    int GetInt(const std::string& key, int fallback) const override {
        return store_.GetInt(key, fallback);
    }
    float GetFloat(const std::string& key, float fallback) const override {
        return store_.GetFloat(key, fallback);
    }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        return store_.GetString(key, fallback);
    }
    bool HasKey(const std::string& key) const override { return store_.HasKey(key); }
    std::vector<engine::SavedEntry> SavedEntries() const override { return store_.SavedEntries(); }
    void SetInt(const std::string& key, int value) override {
        // Noted before the value is stored and whatever it is, so writing an unchanged value
        // counts as a write too.
        written.insert(key);
        store_.SetInt(key, value);
    }
    void SetFloat(const std::string& key, float value) override {
        written.insert(key);
        store_.SetFloat(key, value);
    }
    void SetString(const std::string& key, const std::string& value) override {
        written.insert(key);
        store_.SetString(key, value);
    }

    // Public, so a test can clear it after the setup and then see the keys of the purchase alone.
    std::set<std::string> written;

private:
    engine::MemoryStore store_;
};

TEST(TutorialPad, PaysLikeARoomPadButSavesNothingAndShowsNoAdvertisement) {
    // Declared before the world, which holds a pointer to it, so that it is destroyed after the
    // world.
    WriteLog store;
    TestWorld world(
        engine::World::Options{.fixedDeltaTime = station_fixtures::kStep, .prefs = &store});
    testing_support::ScriptedAds ads(world);
    RecordingFeedback feedback(world);
    const engine::PrefabRef bill = station_fixtures::BillTemplate(30);
    testing_support::Avatar avatar = station_fixtures::BuildPayingAvatar(world, 500, bill);

    engine::SceneObject* object = world.CreateHidden("tutorial pad");
    object->AddComponent<engine::BoxCollider>()->isTrigger = true;
    // Plays the "bought" sound counted below; it sits on the same object as the pad.
    object->AddComponent<BuyRoomsFeels>()->OnBuy = SoundHook("bought");
    BuyRoomsTutorial* pad = object->AddComponent<BuyRoomsTutorial>();
    engine::SceneObject* room = world.CreateHidden("locker room");
    engine::Text* label = world.CreateObject("label")->AddComponent<engine::Text>();
    pad->roomToUnlock = room;
    pad->propsToGone = world.CreateObject("props", &object->transform());
    pad->price = 100;
    pad->priceText = label;
    pad->startTime = 0.1f;
    pad->timeToThrow = 0.1f;
    pad->levelOfPlayerNeeded = 99;  // the tutorial pad has no level gate
    pad->throwedPrefab = bill;
    pad->PlayerStepOn = SoundHook("step on");
    pad->CannotBuyOn = SoundHook("cannot buy");
    object->SetActive(true);
    world.Step();
    EXPECT_EQ(label->text, "100");
    // Drops whatever the setup and the first step wrote, leaving the set for the purchase.
    store.written.clear();

    avatar.object->transform().SetPosition(object->transform().position());
    // The charge delay of 0.1 and four bills of 30, 30, 30 and 10 at 0.1 apart take about half a
    // second, so 2 seconds covers the purchase.
    world.RunFor(2.0, station_fixtures::kStep);
    EXPECT_EQ(feedback.Count("sound", "step on"), 1);
    EXPECT_EQ(feedback.Count("sound", "cannot buy"), 1) << "entry always plays both hooks";
    // Exactly the price is gone, 500 minus 100, although the avatar stays on the pad after the
    // purchase.
    EXPECT_EQ(avatar.money->currentMoney, 400);
    EXPECT_EQ(label->text, "0");
    EXPECT_TRUE(room->activeSelf());
    EXPECT_EQ(feedback.Count("sound", "bought"), 1);
    // The balance is the single key written: no room counter and no sum paid so far, so this
    // purchase leaves no trace for the next start apart from the money spent.
    EXPECT_EQ(store.written, std::set<std::string>{SavedKeys::kMoney});
    EXPECT_EQ(ads.Count("ShowInterstitial"), 0);
}

}  // namespace
