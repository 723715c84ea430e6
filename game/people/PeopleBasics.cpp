/*
 * Drives a person from the street into the reception queue. On each update Movement steers a
 * recruited person after its leader, lets the avatar or the attendant recruit a free one, and
 * refreshes the walking animation. Trigger volumes end the walk: the gym entrance puts the person
 * in queue 2 if there is room, the street's end destroys it. From then on queue moves rely on
 * three things agreeing: myNumber here, the spot count in Qmanager and the list in PeopleManager.
 * Awake has to find the agent before Start sets the first destination.
 */
#include "game/people/PeopleBasics.h"

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "engine/data/Data.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Animator.h"
#include "engine/scene/World.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/SavedKeys.h"
#include "game/people/AllQueues.h"
#include "game/people/Generator_Enemie.h"
#include "game/people/PeopleAnimFeel.h"
#include "game/people/PeopleManager.h"
#include "game/people/Qmanager.h"
#include "game/player/PlayerTag.h"
#include "game/player/Player_Basics.h"
#include "game/player/Status_Player.h"
#include "game/tutorial/TutorialManager.h"
#include "game/upgrades/Attendent.h"
#include "game/upgrades/AttendentManager.h"

namespace {

// Must equal the constant of the same name in ReceptionManager.cpp, which takes its clients from
// this queue.
constexpr int kReceptionQueue = 2;
constexpr char kGymEntranceTag[] = "EndFollow";
constexpr char kStreetEndTag[] = "EndOfStreet";
// The street ends a spawner's people walk to, where the "EndOfStreet" volumes lie.
constexpr glm::vec3 kStreetEndOfSpawner2{-27.4f, 0.5f, -50.8f};
constexpr glm::vec3 kStreetEndOfSpawner1{68.2f, 0.5f, -50.8f};
// How a recruit walks: quick to start, keeping a little way behind its leader.
constexpr float kFollowAcceleration = 100.0f;
constexpr float kFollowSpeed = 20.0f;
constexpr float kFollowStoppingDistance = 4.0f;
// The attendant sees farther than the avatar.
constexpr float kAttendentExtraVision = 3.0f;

Player_Basics* AvatarMovement() {
    PlayerBehaviour* hub = PlayerBehaviour::Instance();
    return hub != nullptr ? hub->player_Basics.get() : nullptr;
}

// Gives back one place behind the avatar, so that Movement can recruit someone else; the count
// stops at zero.
void LoseFollower() {
    if (Player_Basics* avatar = AvatarMovement()) {
        if (avatar->peoplesFollowing > 0) {
            avatar->peoplesFollowing -= 1;
        }
    }
}

void Hide(engine::SceneObject* object) {
    if (object != nullptr) {
        object->SetActive(false);
    }
}

// Also sets the stopping distance to 4, so a caller that wants the person to walk right up to a
// point must change that afterwards, as EnterGym does.
void SetAgentPace(engine::NavMeshAgent* agent, float speed) {
    if (agent != nullptr) {
        agent->acceleration = kFollowAcceleration;
        agent->speed = speed;
        agent->stoppingDistance = kFollowStoppingDistance;
    }
}

}  // namespace

void PeopleBasics::Awake() {
    agent.reset(GetComponent<engine::NavMeshAgent>());
    CheckTutoArrow();
}

void PeopleBasics::Start() {
    tutorialManager.reset(TutorialManager::Instance());
    storeReferences();
    if (PeopleManager* people = PeopleManager::Instance()) {
        people->AddList(this);
    }
    if (Generator_Enemie* generator = myGen.get()) {
        generator->numberOfLivingEnemies -= 1;
        // Spawner 2 sends its people towards x = -27.4 and spawner 1 towards x = 68.2. Without a
        // spawner, or with another number, no street destination is set.
        if (generator->myGenNumber == 2) {
            SetDestination(kStreetEndOfSpawner2);
        } else if (generator->myGenNumber == 1) {
            SetDestination(kStreetEndOfSpawner1);
        }
    }
    // Comes after the street destination: if the attendant is already near enough to recruit, its
    // position replaces that destination.
    SetupAttendent();
}

void PeopleBasics::Update() {
    Movement();
}

void PeopleBasics::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag(kGymEntranceTag) && canIFollow) {
        EnterGym();
    } else if (other.gameObject().CompareTag(kStreetEndTag)) {
        ReachEndOfStreet();
    }
}

void PeopleBasics::OnDestroy() {
    if (PeopleManager* people = PeopleManager::Registered()) {
        people->RemoveList(this);
    }
}

void PeopleBasics::GoToPlace(engine::SceneObject* localToGo, int queuenumber) {
    qpos = 0;
    // The reset has to come before TakePos, or the rebuild would go on from the old tail and
    // count. With A, B and C queued, A leaving sets the count to 0, then B takes spot 1 and C spot
    // 2.
    if (Qmanager* queue = myQueue.get()) {
        queue->LeaveQ();
    }
    // Cleared before TakePos, which picks people by myNumber; otherwise the person leaving would
    // be handed a spot again.
    myNumber = 0;
    if (PeopleManager* people = PeopleManager::Instance()) {
        people->TakePos(queuenumber);
    }
    if (localToGo != nullptr) {
        SetDestination(localToGo->transform().position());
    }
}

// On return the queue's count is zero while the others in it keep their qpos and destination; a
// TakePos for that queue brings the two back in line.
void PeopleBasics::GoToPlaceWithoutUpdate(engine::SceneObject* localToGo) {
    qpos = 0;
    if (Qmanager* queue = myQueue.get()) {
        queue->LeaveQ();
    }
    myNumber = 0;
    if (localToGo != nullptr) {
        SetDestination(localToGo->transform().position());
    }
}

void PeopleBasics::GoToNextQueue(int nqueue) {
    // Set first, because CurrentQueue looks the queue up by this number and FillQueue then draws
    // from the queue it found.
    myNumber = nqueue;
    CurrentQueue();
    FillQueue();
}

void PeopleBasics::FillQueue() {
    Qmanager* queue = myQueue.get();
    if (queue == nullptr) {
        return;
    }
    engine::SceneObject* spot = queue->FillQ();
    if (spot == nullptr) {
        // The person keeps its former qpos and destination here.
        engine::LogError("FillQueue");
        return;
    }
    // The spot is the queue's one shared marker, which the next FillQ moves on, so its position
    // has to be read now.
    SetDestination(spot->transform().position());
    // FillQ has already counted this person, so the first to take a spot after a reset gets 1, the
    // front.
    qpos = queue->currentSlots;
}

void PeopleBasics::MoveTo(const glm::vec3& place) {
    SetDestination(place);
}

void PeopleBasics::ChangeClothes(bool state) {
    if (engine::SceneObject* gymClothes = gymClothesPrefab.get()) {
        gymClothes->SetActive(state);
        peopleAnim.reset(gymClothes->GetComponentInChildren<engine::Animator>(true));
    }
    Hide(normalClothesPrefab.get());
}

void PeopleBasics::SetupAttendent() {
    AttendentManager* manager = AttendentManager::Instance();
    attendent.reset(manager != nullptr ? manager->attendent.get() : nullptr);
    Attendent* leader = attendent.get();
    if (leader == nullptr) {
        return;
    }
    const float distance = glm::distance(transform().position(), leader->transform().position());
    // With a visionDistance of 5 the attendant recruits at less than 8. The test on following
    // keeps it from taking a person who already walks behind the avatar.
    if (distance < visionDistance + kAttendentExtraVision && canIFollow &&
        leader->qtdPeople < leader->maxQtdofPeopleAttendent && !following &&
        leader->gameObject().activeInHierarchy()) {
        followingAttendent = true;
        // The outer test can pass again on later frames, so the hook, the pace and the head count
        // are tied to runOnce and happen once.
        if (runOnce) {
            StartFollowPlayer.Invoke();
            const engine::NavMeshAgent* leaderAgent = leader->agent.get();
            // The speed is copied at the moment of recruiting; a later change to the attendant's
            // speed does not reach this person.
            SetAgentPace(agent.get(), leaderAgent != nullptr ? leaderAgent->speed : kFollowSpeed);
            runOnce = false;
            leader->qtdPeople += 1;
        }
    }
    // Stands outside the recruiting test, so a person already recruited keeps following when the
    // attendant is full or beyond the radius.
    PeopleFollowAttendent();
}

void PeopleBasics::CurrentQueue() {
    AllQueues* queues = AllQueues::Instance();
    myQueue.reset(queues != nullptr ? queues->GetQueue(myNumber) : nullptr);
}

void PeopleBasics::CheckTutoArrow() {
    engine::SceneObject* arrow = tutorialArrow.get();
    if (arrow == nullptr) {
        return;
    }
    // Either sign of a finished tutorial, the manager's flag or the saved value, is enough to hide
    // the arrow; nothing here shows it again.
    if (TutorialManager* tutorial = TutorialManager::Instance();
        tutorial != nullptr && tutorial->completeTutorial) {
        arrow->SetActive(false);
    }
    if (prefs().GetInt(SavedKeys::kTutorialDone) == 1) {
        arrow->SetActive(false);
    }
}

void PeopleBasics::storeReferences() {
    rb.reset(GetComponent<engine::Rigidbody>());
    stat.reset(GetComponent<Status_Player>());
    player.reset(world().FindWithTag(kPlayerTag));
}

void PeopleBasics::Movement() {
    // Runs before the recruiting below, so a person recruited by the avatar in this frame first
    // heads for it in the next. The destination is renewed on each update because the avatar
    // moves.
    if (following) {
        PeopleFollowPlayer();
    }
    engine::SceneObject* avatar = player.get();
    Player_Basics* avatarMovement = AvatarMovement();
    // runOnce shuts out a person whom either leader has recruited. With a maximum of 3 and 2
    // following, this person brings the count to 3 and the next is refused until LoseFollower
    // frees a place.
    if (avatar != nullptr && avatarMovement != nullptr && canIFollow && runOnce &&
        glm::distance(transform().position(), avatar->transform().position()) < visionDistance &&
        avatarMovement->peoplesFollowing < avatarMovement->maxNumOfpeoplesFollowing) {
        following = true;
        StartFollowPlayer.Invoke();
        if (TutorialManager* tutorial = tutorialManager.get()) {
            tutorial->AddQtd();
            Hide(tutorialArrow.get());
        }
        avatarMovement->peoplesFollowing += 1;
        SetAgentPace(agent.get(), kFollowSpeed);
        runOnce = false;
    }
    // Comes after the avatar's turn: if both could recruit in this frame the avatar wins, since
    // following is by now true.
    SetupAttendent();
    if (PeopleAnimFeel* anim = peopleAnimFeel.get()) {
        anim->ConfigureAnim(agent.get());
    }
}

void PeopleBasics::PeopleFollowPlayer() {
    if (engine::SceneObject* avatar = player.get()) {
        SetDestination(avatar->transform().position());
    }
}

void PeopleBasics::PeopleFollowAttendent() {
    if (!followingAttendent) {
        return;
    }
    if (Attendent* leader = attendent.get()) {
        SetDestination(leader->transform().position());
    }
}

void PeopleBasics::EnterGym() {
    AllQueues* queues = AllQueues::Instance();
    const Qmanager* reception = queues != nullptr ? queues->GetQueue(kReceptionQueue) : nullptr;
    const bool hasRoom = reception != nullptr && reception->currentSlots < reception->slots;
    // A refusal changes nothing, so a follower stays with its leader and can try again the next
    // time it enters the volume.
    if (!hasRoom || !runOnceT) {
        return;
    }
    if (following) {
        following = false;
        LoseFollower();
    }
    if (followingAttendent) {
        followingAttendent = false;
        // Replaces the speed copied from the attendant with the usual 20.
        SetAgentPace(agent.get(), kFollowSpeed);
    }
    if (engine::NavMeshAgent* walker = agent.get()) {
        // Must follow SetAgentPace, which sets 4 again; with that distance the person would halt
        // short of its queue spot.
        walker->stoppingDistance = 0.0f;
    }
    // Ends recruiting by both leaders and closes the entrance branch of OnTriggerEnter.
    canIFollow = false;
    inStreet = false;
    myNumber = kReceptionQueue;
    CurrentQueue();
    FillQueue();
    runOnceT = false;
}

void PeopleBasics::ReachEndOfStreet() {
    if (following) {
        // Without this, a follower that vanishes here would go on occupying a place in the
        // avatar's count.
        LoseFollower();
    }
    if (PeopleManager* people = PeopleManager::Instance()) {
        // OnDestroy removes the person as well; the second call simply finds no entry.
        people->RemoveList(this);
    }
    world().Destroy(&gameObject());
}

void PeopleBasics::SetDestination(const glm::vec3& place) {
    if (engine::NavMeshAgent* walker = agent.get()) {
        walker->SetDestination(place);
    }
}

// References such as agent, player and myQueue are absent from this list; the methods above fill
// them at run time.
PUMPWICK_COMPONENT(PeopleBasics, [](auto& c) {
    c.field("peopleAnimFeel", &PeopleBasics::peopleAnimFeel)
        .field("canIFollow", &PeopleBasics::canIFollow)
        .field("visionDistance", &PeopleBasics::visionDistance)
        .field("clientPrefab", &PeopleBasics::clientPrefab)
        .field("timerBetwinPatrol", &PeopleBasics::timerBetwinPatrol)
        .field("gymClothesPrefab", &PeopleBasics::gymClothesPrefab)
        .field("normalClothesPrefab", &PeopleBasics::normalClothesPrefab)
        .field("tutorialArrow", &PeopleBasics::tutorialArrow)
        .field("StartFollowPlayer", &PeopleBasics::StartFollowPlayer)
        .op("GoToNextQueue", &PeopleBasics::GoToNextQueue)
        .op("FillQueue", &PeopleBasics::FillQueue)
        .op("ChangeClothes", &PeopleBasics::ChangeClothes)
        .op("SetupAttendent", &PeopleBasics::SetupAttendent);
});
