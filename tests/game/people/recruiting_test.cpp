/*
 * Checks how people on the street join the group of the avatar or the hired attendant, and how
 * they leave it at the gym entrance or the street end. The tests move people by writing their
 * transforms, step the world, then compare the flags on the person with the counter of its leader,
 * as the two have to change together. Order matters: a person is stepped once where it starts
 * before it is moved, so that the move counts as a new arrival. The last two tests cover the
 * tutorial, which counts recruits and decides whether a person's arrow is shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PeopleTestWorld.h"
#include "RecordingFeedback.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/SavedKeys.h"
#include "game/tutorial/TutorialManager.h"
#include "game/upgrades/Attendent.h"
#include "game/upgrades/AttendentManager.h"

namespace {

using people_testing::HeadsTo;
using people_testing::PeopleWorld;

// A person's myNumber takes this value once it has a place in the reception queue, and reads 0
// before that.
constexpr int kReceptionQueue = 2;
constexpr float kVision = 5.0f;
// Entrance and street end lie 12 units from the origin on opposite sides, outside kVision, so a
// person moved to either one is out of recruiting reach of an avatar at the origin.
const glm::vec3 kEntrance(0.0f, 0.0f, 12.0f);
const glm::vec3 kStreetEnd(0.0f, 0.0f, -12.0f);

// A hired attendant standing at `at`; its own walking is switched off.
Attendent* AddAttendent(PeopleWorld& scene, const glm::vec3& at, int maxPeople, float speed) {
    // Created hidden so that the fields below are filled in before SetActive brings the components
    // to life.
    engine::SceneObject* object = scene.world.CreateHidden("Attendent");
    object->transform().SetPosition(at);
    auto* agent = object->AddComponent<engine::NavMeshAgent>();
    agent->speed = speed;
    auto* attendent = object->AddComponent<Attendent>();
    attendent->SetEnabled(false);
    attendent->agent = agent;
    attendent->maxQtdofPeopleAttendent = maxPeople;
    object->SetActive(true);
    // Linked last, when the attendant is fully set up and active.
    scene.world.CreateObject("AttendentManager")->AddComponent<AttendentManager>()->attendent =
        attendent;
    return attendent;
}

// A tutorial manager that only counts (its own start is switched off).
TutorialManager* AddTutorial(PeopleWorld& scene, bool complete) {
    engine::SceneObject* object = scene.world.CreateHidden("TutorialManager");
    auto* tutorial = object->AddComponent<TutorialManager>();
    tutorial->SetEnabled(false);
    tutorial->completeTutorial = complete;
    object->SetActive(true);
    return tutorial;
}

bool InList(const PeopleWorld& scene, const PeopleBasics* person) {
    const auto& list = scene.people->peoples;
    return std::find(list.begin(), list.end(), person) != list.end();
}

TEST(Recruiting, TheAvatarRecruitsOnceAndTheFollowerHeadsForItAFrameLater) {
    PeopleWorld scene;
    testing_support::RecordingFeedback feedback(scene.world);
    Player_Basics* avatar = scene.AddAvatar(3);
    // Beyond the follower's stopping distance, so it has somewhere to go.
    PeopleBasics* walker = scene.AddPerson({4.5f, 0.0f, 0.0f}, true, kVision);
    walker->StartFollowPlayer = testing_support::SoundHook("follow");

    // Recruiting and the new movement settings all fall into this first frame. The avatar stands
    // at the origin, 4.5 away: inside the vision of 5, outside the stopping distance of 4.
    scene.world.Step();
    EXPECT_TRUE(walker->following);
    EXPECT_FALSE(walker->runOnce);
    EXPECT_EQ(avatar->peoplesFollowing, 1);
    EXPECT_EQ(feedback.Count("sound", "follow"), 1);
    EXPECT_EQ(walker->agent->acceleration, 100.0f);
    EXPECT_EQ(walker->agent->speed, 20.0f);
    EXPECT_EQ(walker->agent->stoppingDistance, 4.0f);
    EXPECT_FALSE(walker->agent->hasPath()) << "the destination lags one frame";

    scene.world.Step();
    EXPECT_TRUE(HeadsTo(*walker, 0.0f, 0.0f));
    // Ten more frames within reach would raise the count and repeat the sound if a follower could
    // be recruited again.
    scene.world.Step(10);
    EXPECT_EQ(avatar->peoplesFollowing, 1) << "recruited at most once";
    EXPECT_EQ(feedback.Count("sound", "follow"), 1);
}

TEST(Recruiting, AFullFollowingWaitsUntilAFollowerEntersTheGym) {
    PeopleWorld scene;
    scene.AddQueue(kReceptionQueue, 5, {20.0f, 0.0f, 0.0f});
    scene.AddVolume("EndFollow", kEntrance);
    Player_Basics* avatar = scene.AddAvatar(3);
    PeopleBasics* first = scene.AddPerson({2.0f, 0.0f, 0.0f}, true, kVision);
    scene.AddPerson({0.0f, 0.0f, 2.0f}, true, kVision);
    scene.AddPerson({-2.0f, 0.0f, 0.0f}, true, kVision);
    // At distance 3 this walker is well within its vision of 5, so only the avatar's limit of
    // three keeps it waiting.
    PeopleBasics* walker = scene.AddPerson({0.0f, 0.0f, -3.0f}, true, kVision);
    scene.world.Step(5);
    ASSERT_EQ(avatar->peoplesFollowing, 3);
    ASSERT_FALSE(walker->following);

    first->transform().SetPosition(kEntrance);
    // The second callback checks the frames on the way: the walker must not be taken while the
    // first follower still holds its place.
    const bool joined = scene.StepUntil(
        [&] { return first->myNumber == kReceptionQueue; },
        [&] { ASSERT_FALSE(walker->following) << "recruited before a place was free"; });

    ASSERT_TRUE(joined);
    EXPECT_TRUE(walker->following) << "recruited in the frame the place frees up";
    // One follower left and the walker took its place in the same frame, so the count is 3 - 1 + 1
    // = 3.
    EXPECT_EQ(avatar->peoplesFollowing, 3);
}

TEST(Recruiting, AFollowerAtAFullEntranceKeepsFollowingAndJoinsOnceThereIsRoom) {
    PeopleWorld scene;
    // Zero slots make the reception full from the start, without any people standing in it.
    Qmanager* reception = scene.AddQueue(kReceptionQueue, 0, {20.0f, 0.0f, 0.0f});
    scene.AddVolume("EndFollow", kEntrance);
    Player_Basics* avatar = scene.AddAvatar(3);
    PeopleBasics* follower = scene.AddPerson({2.0f, 0.0f, 0.0f}, true, kVision);
    scene.world.Step();
    ASSERT_TRUE(follower->following);

    follower->transform().SetPosition(kEntrance);
    // Several frames inside the entrance without room must change nothing: the person is still a
    // follower, still recruitable and still counted by the avatar.
    scene.world.Step(6);
    EXPECT_TRUE(follower->following);
    EXPECT_TRUE(follower->canIFollow);
    EXPECT_EQ(follower->myNumber, 0);
    EXPECT_EQ(avatar->peoplesFollowing, 1);

    // It joins only on entering again while there is room.
    reception->slots = 1;
    // Standing in the volume while a slot opens is not enough, since the attempt to join belongs
    // to the moment of entering.
    scene.world.Step(6);
    EXPECT_EQ(follower->myNumber, 0);
    // Leaves the volume for a few frames so that the next move registers as a fresh entry.
    follower->transform().SetPosition({0.0f, 0.0f, 3.0f});
    scene.world.Step(3);
    follower->transform().SetPosition(kEntrance);
    ASSERT_TRUE(scene.StepUntil([&] { return follower->myNumber == kReceptionQueue; }));
    EXPECT_FALSE(follower->following);
    // Places in the queue count from one, so 1 is the front.
    EXPECT_EQ(follower->qpos, 1);
    EXPECT_EQ(avatar->peoplesFollowing, 0);
}

TEST(Recruiting, AWalkerCrossingTheEntranceAloneJoinsTheReceptionQueue) {
    PeopleWorld scene;
    scene.AddQueue(kReceptionQueue, 5, {20.0f, 0.0f, 0.0f});
    scene.AddVolume("EndFollow", kEntrance);
    // Starts five units beyond the entrance and is stepped there once, which makes the later move
    // an entry from outside. There is no avatar in this scene, so nobody can recruit it first.
    PeopleBasics* walker = scene.AddPerson(kEntrance + glm::vec3(0.0f, 0.0f, 5.0f), true, kVision);
    scene.world.Step();

    walker->transform().SetPosition(kEntrance);
    ASSERT_TRUE(scene.StepUntil([&] { return walker->myNumber == kReceptionQueue; }));
    EXPECT_EQ(walker->qpos, 1);
    // The queue stands at x = 20 and its first place is one unit further along.
    EXPECT_TRUE(HeadsTo(*walker, 21.0f, 0.0f));
    EXPECT_FALSE(walker->canIFollow);
    EXPECT_FALSE(walker->InStreet());
    EXPECT_FALSE(walker->runOnceT);
    // A follower halts 4 units short of its leader, but someone queueing has to walk right up to
    // the spot, so the distance goes back to zero.
    EXPECT_EQ(walker->agent->stoppingDistance, 0.0f);
}

TEST(Recruiting, TheFollowerCountNeverDropsBelowZeroAtTheEntranceOrTheStreetEnd) {
    struct Case {
        std::string volume;
        bool following;
        int countBefore;
        int countAfter;
    };
    // The rows starting at 0 are the edge case: a follower leaves while the counter is already
    // empty, and a plain subtraction would give -1. In the last row the person never followed, so
    // its removal must leave the avatar's 1 untouched.
    const Case cases[] = {
        {"EndFollow", true, 1, 0},   {"EndFollow", true, 0, 0},    {"EndOfStreet", true, 1, 0},
        {"EndOfStreet", true, 0, 0}, {"EndOfStreet", false, 1, 1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.volume + (each.following ? " following" : " walking") + " from " +
                     std::to_string(each.countBefore));
        PeopleWorld scene;
        scene.AddQueue(kReceptionQueue, 5, {20.0f, 0.0f, 0.0f});
        scene.AddVolume("EndFollow", kEntrance);
        scene.AddVolume("EndOfStreet", kStreetEnd);
        Player_Basics* avatar = scene.AddAvatar(3);
        // Vision 0 keeps the person a plain walker although it stands only 2 units from the
        // avatar.
        PeopleBasics* person =
            scene.AddPerson({2.0f, 0.0f, 0.0f}, true, each.following ? kVision : 0.0f);
        scene.world.Step();
        ASSERT_EQ(person->following, each.following);
        // Overwritten after the recruiting step, because that step has already raised the count to
        // 1 for a follower.
        avatar->peoplesFollowing = each.countBefore;

        const bool toStreetEnd = each.volume == "EndOfStreet";
        person->transform().SetPosition(toStreetEnd ? kStreetEnd : kEntrance);
        // The street end destroys the person, so the raw pointer must not be read afterwards. The
        // reference turns null at that point and serves as the signal to stop stepping.
        engine::Ref<PeopleBasics> watched(person);
        ASSERT_TRUE(scene.StepUntil([&] {
            return toStreetEnd ? watched.get() == nullptr : person->myNumber == kReceptionQueue;
        }));
        EXPECT_EQ(avatar->peoplesFollowing, each.countAfter);
        if (toStreetEnd) {
            EXPECT_TRUE(scene.people->peoples.empty()) << "the list never keeps a removed person";
        } else {
            EXPECT_TRUE(InList(scene, person));
        }
    }
}

TEST(Recruiting, TheAttendantRecruitsWhatTheAvatarLeaves) {
    struct Case {
        const char* name;
        float attendentDistance;
        float avatarDistance;
        bool attendentShown;
        int qtdPeopleBefore;
        bool followsAvatar;
        bool followsAttendent;
    };
    // visionDistance 6: the avatar recruits within 6, the attendant within 9.
    const Case cases[] = {
        {"the attendant sees farther", 8.0f, 8.0f, true, 0, false, true},
        {"the avatar goes first", 2.0f, 2.0f, true, 0, true, false},
        {"out of the attendant's sight", 9.5f, 20.0f, true, 0, false, false},
        {"the attendant's group is full", 2.0f, 20.0f, true, 2, false, false},
        {"the attendant is hidden", 2.0f, 20.0f, false, 0, false, false},
    };
    // Distances are measured from the walker's later position at the origin, with the avatar on
    // the negative and the attendant on the positive x side. At 8 only the attendant reaches (8 >
    // 6, 8 < 9), at 2 both do and the avatar wins, and 9.5 is just past the attendant's limit.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        PeopleWorld scene;
        Player_Basics* avatar = scene.AddAvatar(3, {-each.avatarDistance, 0.0f, 0.0f});
        Attendent* attendent = AddAttendent(scene, {each.attendentDistance, 0.0f, 0.0f}, 2, 7.0f);
        // Setting the count to 2 against a limit of 2 fills the group without creating any
        // members.
        attendent->qtdPeople = each.qtdPeopleBefore;
        attendent->gameObject().SetActive(each.attendentShown);
        // It comes into reach after its start, so both leaders test it in the same frame.
        PeopleBasics* walker = scene.AddPerson({0.0f, 0.0f, 30.0f}, true, 6.0f);
        // The walker spends its first frame 30 units off, out of reach of both leaders.
        scene.world.Step();
        walker->transform().SetPosition({0.0f, 0.0f, 0.0f});

        scene.world.Step();
        EXPECT_EQ(walker->following, each.followsAvatar);
        EXPECT_EQ(walker->followingAttendent, each.followsAttendent);
        EXPECT_EQ(avatar->peoplesFollowing, each.followsAvatar ? 1 : 0);
        // The two counters are exclusive: a recruit raises the count of the leader it follows and
        // leaves the other alone.
        EXPECT_EQ(attendent->qtdPeople, each.qtdPeopleBefore + (each.followsAttendent ? 1 : 0));
        if (each.followsAttendent) {
            EXPECT_EQ(walker->agent->speed, 7.0f) << "it keeps the attendant's pace";
            EXPECT_EQ(walker->agent->acceleration, 100.0f);
            EXPECT_EQ(walker->agent->stoppingDistance, 4.0f);
            // Unlike the first recruit of the avatar test, this one has its destination in the
            // very frame it is recruited.
            EXPECT_TRUE(HeadsTo(*walker, each.attendentDistance, 0.0f));
        }
    }
}

TEST(Recruiting, AnAttendantFollowerEnteringTheGymTakesTheAvatarsPaceAndJoins) {
    PeopleWorld scene;
    scene.AddQueue(kReceptionQueue, 5, {20.0f, 0.0f, 0.0f});
    scene.AddVolume("EndFollow", kEntrance);
    Attendent* attendent = AddAttendent(scene, {3.0f, 0.0f, 0.0f}, 4, 7.0f);
    PeopleBasics* follower = scene.AddPerson({0.0f, 0.0f, 0.0f}, true, 6.0f);
    scene.world.Step();
    ASSERT_TRUE(follower->followingAttendent);

    follower->transform().SetPosition(kEntrance);
    ASSERT_TRUE(scene.StepUntil([&] { return follower->myNumber == kReceptionQueue; }));
    EXPECT_FALSE(follower->followingAttendent);
    // The pace changes from the attendant's 7 to the 20 that followers of the avatar get, although
    // no avatar exists here.
    EXPECT_EQ(follower->agent->speed, 20.0f);
    EXPECT_EQ(follower->agent->stoppingDistance, 0.0f);
    // AddAttendent left the component disabled, so nothing lowers the count and the 1 from
    // recruiting remains.
    EXPECT_EQ(attendent->qtdPeople, 1) << "only the attendant counts its group down";
    EXPECT_TRUE(HeadsTo(*follower, 21.0f, 0.0f));
}

TEST(Recruiting, FollowersLeftOutsideAFullReceptionCountTowardTheAttendantsNextGroup) {
    PeopleWorld scene;
    Qmanager* reception = scene.AddQueue(kReceptionQueue, 1, {20.0f, 0.0f, 0.0f});
    Attendent* attendent = AddAttendent(scene, {0.0f, 0.0f, 0.0f}, 2, 7.0f);
    // The base stays at the origin, where the attendant already stands, so it counts as returned
    // as soon as its component runs.
    engine::SceneObject* base = scene.world.CreateObject("base");
    engine::SceneObject* post = scene.world.CreateObject("post");
    post->transform().SetPosition({0.0f, 0.0f, -15.0f});
    attendent->placeToReturn = base;
    attendent->streetPosition = post;
    // Back at its base after a trip of two, and one of them found no room inside.
    PeopleBasics* leftOver = scene.AddPerson({2.0f, 0.0f, 0.0f}, true, 6.0f, "left over");
    scene.world.Step();
    ASSERT_TRUE(leftOver->followingAttendent);
    // Marks the single place as taken, so the leftover person cannot go in.
    reception->currentSlots = reception->slots;
    attendent->qtdPeople = 2;
    // Enabled only now, so that recruiting and the hand-written count of 2 are in place before its
    // own logic runs for the first time.
    attendent->SetEnabled(true);

    scene.world.Step();
    ASSERT_TRUE(attendent->canRecruit) << "a new trip has started";
    // The new trip does not start from zero: the person still following is counted, which leaves
    // one free place out of two.
    EXPECT_EQ(attendent->qtdPeople, 1);

    PeopleBasics* first = scene.AddPerson({-2.0f, 0.0f, 0.0f}, true, 6.0f, "first");
    PeopleBasics* second = scene.AddPerson({0.0f, 0.0f, 2.0f}, true, 6.0f, "second");
    scene.world.Step();
    // Both candidates stand equally close, so the test accepts either one and only checks that the
    // sum is 1.
    const int recruits = (first->followingAttendent ? 1 : 0) + (second->followingAttendent ? 1 : 0);
    EXPECT_EQ(recruits, 1) << "the group stays at two";
    EXPECT_EQ(attendent->qtdPeople, 2);
}

TEST(Recruiting, TheTutorialCountsRecruitsAndHidesTheirArrows) {
    PeopleWorld scene;
    TutorialManager* tutorial = AddTutorial(scene, false);
    scene.AddAvatar(3);
    engine::SceneObject* arrow = scene.world.CreateObject("arrow");
    // Built by hand because the arrow has to be attached before the person becomes active.
    engine::SceneObject* object = scene.world.CreateHidden("person");
    object->AddComponent<engine::NavMeshAgent>();
    auto* walker = object->AddComponent<PeopleBasics>();
    walker->canIFollow = true;
    walker->visionDistance = 6.0f;
    walker->tutorialArrow = arrow;
    object->transform().SetPosition({5.0f, 0.0f, 0.0f});
    object->SetActive(true);
    // The arrow survives activation while the tutorial runs, so its disappearance below is due to
    // the recruiting.
    ASSERT_TRUE(arrow->activeSelf());

    scene.world.Step();
    EXPECT_TRUE(walker->following);
    EXPECT_EQ(tutorial->qtdPeopleGeted, 1);
    EXPECT_FALSE(arrow->activeSelf());
}

TEST(Recruiting, ANewPersonsArrowIsHiddenOnceTheTutorialIsOver) {
    struct Case {
        const char* name;
        bool withTutorial;
        bool complete;
        int tutorialDone;
        bool arrowShown;
    };
    // Either sign hides the arrow on its own: a manager whose completeTutorial is set, or the
    // saved value 1 with no manager around. With neither of them the arrow stays.
    const Case cases[] = {
        {"tutorial running", true, false, 0, true},
        {"first step over", true, true, 0, false},
        {"saved as done", false, false, 1, false},
        {"no tutorial, not done", false, false, 0, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        PeopleWorld scene;
        if (each.withTutorial) {
            AddTutorial(scene, each.complete);
        }
        // Has to be written before the person is activated, because the arrow is settled during
        // activation; the world is not stepped at all here.
        scene.world.prefs().SetInt(SavedKeys::kTutorialDone, each.tutorialDone);
        engine::SceneObject* arrow = scene.world.CreateObject("arrow");
        engine::SceneObject* object = scene.world.CreateHidden("person");
        object->AddComponent<PeopleBasics>()->tutorialArrow = arrow;
        object->SetActive(true);
        EXPECT_EQ(arrow->activeSelf(), each.arrowShown);
    }
}

}  // namespace
