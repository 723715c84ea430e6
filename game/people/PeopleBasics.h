#pragma once

#include <glm/vec3.hpp>

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

class Attendent;
class Generator_Enemie;
class PeopleAnimFeel;
class Qmanager;
class Status_Player;
class TutorialManager;

// A person: walks the street, follows the avatar or the attendant, joins the reception
// queue at the gym entrance, and from then on goes where queues and stations send it.
class PeopleBasics : public engine::Component {
public:
    engine::Ref<PeopleAnimFeel> peopleAnimFeel;
    bool canIFollow = false;      // can still be recruited and still enter the gym
    float visionDistance = 0.0f;  // recruiting radius (the attendant's is 3 more)
    int myNumber = 0;             // stage: 0 in no queue, else the id of its queue
    engine::Ref<engine::SceneObject> clientPrefab;
    float timerBetwinPatrol = 0.0f;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Animator> peopleAnim;  // the gym clothes' animator once changed
    engine::Ref<Status_Player> stat;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::SceneObject> player;
    engine::Ref<Qmanager> myQueue;  // the queue joined last; never cleared
    engine::Ref<Generator_Enemie> myGen;
    engine::Ref<Attendent> attendent;
    float timerPatrol = 0.0f;
    float timerGoOut = 0.0f;
    glm::vec3 randomPos{0.0f};
    int qpos = 0;  // 1 = front, 0 = in no queue
    // Where a person is in its life, told by these flags together with canIFollow:
    //   on the street, free:        canIFollow, runOnce, runOnceT, inStreet
    //   following the avatar:       as free, but following and not runOnce
    //   following the attendant:    as free, but followingAttendent and not runOnce
    //   in the gym (for good):      none of them but perhaps runOnce; myNumber names its
    //                               queue
    // runOnce falls when the person is recruited (by the avatar or the attendant), so it
    // is counted once; runOnceT falls when it enters the gym, so it enters once.
    bool runOnce = true;
    bool runOnceT = true;
    bool following = false;           // walks behind the avatar
    bool followingAttendent = false;  // walks behind the attendant
    bool inStreet = true;             // has not entered the gym
    engine::Ref<engine::SceneObject> gymClothesPrefab;
    engine::Ref<engine::SceneObject> normalClothesPrefab;
    engine::Ref<engine::SceneObject> tutorialArrow;
    engine::Ref<TutorialManager> tutorialManager;
    engine::Hook StartFollowPlayer;

    // Leaves its queue, rebuilds queue `queuenumber` and walks to localToGo. Callers pass
    // the id of the queue the person joined last, so the reset and the rebuild match.
    void GoToPlace(engine::SceneObject* localToGo, int queuenumber);
    // As GoToPlace, without rebuilding any queue.
    void GoToPlaceWithoutUpdate(engine::SceneObject* localToGo);
    // Joins queue nqueue and takes a spot in it.
    void GoToNextQueue(int nqueue);
    // Takes the next spot of myQueue; logs "FillQueue" when it is full.
    void FillQueue();
    void MoveTo(const glm::vec3& place);
    void ChangeClothes(bool state);
    // Recruiting by the attendant and following it.
    void SetupAttendent();

    bool InStreet() const { return inStreet; }
    void InStreet(bool value) { inStreet = value; }
    engine::SceneObject* TutorialArrow() const { return tutorialArrow.get(); }
    void TutorialArrow(engine::SceneObject* value) { tutorialArrow.reset(value); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

private:
    void CurrentQueue();
    void CheckTutoArrow();
    void storeReferences();
    void Movement();
    void PeopleFollowPlayer();
    void PeopleFollowAttendent();
    void EnterGym();
    void ReachEndOfStreet();
    void SetDestination(const glm::vec3& place);
};
