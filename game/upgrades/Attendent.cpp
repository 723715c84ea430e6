/*
 * Moves the attendant between a street post and the gym entrance, and sells its speed and capacity
 * upgrades. Each frame Movement picks the leg from canRecruit, which flips on arrival at either
 * end, and Animation follows the agent's actual velocity. The upgrade rows are described to
 * UpgradeLadder, which handles buying and replaying saved levels; their effects change the agent's
 * speed and the group size that Movement waits for. Once both rows read as maxed, SelfDestruct
 * removes the upgrade pad.
 */
#include "game/upgrades/Attendent.h"

#include <glm/geometric.hpp>

#include "engine/data/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Animator.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/people/AllQueues.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/people/Qmanager.h"

namespace {

// Arrival radius for both ends of the trip, in world units. The comparison is strict, so standing
// at exactly 1.0 still counts as travelling.
constexpr float kNearDistance = 1.0f;
constexpr float kWalkingSpeed = 0.2f;
constexpr float kPadRemovalDelay = 0.4f;
constexpr int kReceptionQueue = 2;

// A missing queue counts as full, which holds the attendant at its post. With 6 slots, 5 taken
// leaves room and 6 does not.
bool ReceptionQueueHasRoom() {
    const AllQueues* queues = AllQueues::Instance();
    const Qmanager* reception = queues != nullptr ? queues->GetQueue(kReceptionQueue) : nullptr;
    return reception != nullptr && reception->currentSlots < reception->slots;
}

// Followers that found the reception queue full at the entrance are still following.
int PeopleStillFollowing() {
    const PeopleManager* people = PeopleManager::Instance();
    if (people == nullptr) {
        return 0;
    }
    int count = 0;
    for (const engine::Ref<PeopleBasics>& ref : people->peoples) {
        // References to people who are gone read as null and are left out of the count.
        if (const PeopleBasics* person = ref.get();
            person != nullptr && person->followingAttendent) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// No CannotBuyOn on the attendant's rows: a short wallet only shows the popup.
void Attendent::BuySpeed() {
    SpeedLadder().Buy(prefs());
}

void Attendent::BuyCapacity() {
    CapacityLadder().Buy(prefs());
}

void Attendent::Awake() {
    // Replaces any animator set from the scene data, and runs before the first Animation call
    // needs it.
    anim.reset(gameObject().GetComponentInChildren<engine::Animator>(true));
}

// The attendant first starts when it is shown at the hire.
void Attendent::Start() {
    // Prices go up before the replay, so whatever text the replay leaves on the labels stands.
    // SelfDestruct depends on those texts to tell when a row is maxed.
    UpgradeLadder::ShowPrice(speedText, speedPrice);
    UpgradeLadder::ShowPrice(capacityText, capacityPrice);
    SpeedLadder().Replay(prefs());
    CapacityLadder().Replay(prefs());
}

void Attendent::Update() {
    Movement();
    Animation();
}

// Built afresh for each purchase or replay. Its callbacks capture this, so a ladder must not be
// kept beyond the attendant's life.
UpgradeLadder Attendent::SpeedLadder() {
    return UpgradeLadder{
        .price = speedPrice,
        .priceStep = valueToIncreaseAfterBuySpeed,
        .levelCounter = qtdSpeed,
        .maximum = qtdMaxOfSpeed,
        .ballIndex = indexUpgradeBallSpeed,
        .priceLabel = speedText,
        .ballParent = speedUiBallsUpgradeParent,
        .button = speedButton,
        .counterKey = SavedKeys::kAttendentSpeed,
        .completionStep = [this] { SelfDestruct(); },
        .effect =
            [this] {
                if (engine::NavMeshAgent* walker = agent.get()) {
                    // Adds to the agent's current speed instead of setting it, so levels stack:
                    // with speed at 0.5, two levels add 1.0. Without an agent the effect does
                    // nothing.
                    walker->speed += speed;
                }
            },
    };
}

UpgradeLadder Attendent::CapacityLadder() {
    return UpgradeLadder{
        .price = capacityPrice,
        .priceStep = valueToIncreaseAfterBuyCapacity,
        .levelCounter = qtdCapacity,
        .maximum = qtdMaxOfCapacity,
        .ballIndex = indexUpgradeBallCapacity,
        .priceLabel = capacityText,
        .ballParent = capacityUiBallsUpgradeParent,
        .button = capacityButton,
        .counterKey = SavedKeys::kAttendentCapacity,
        .completionStep = [this] { SelfDestruct(); },
        .effect = [this] { maxQtdofPeopleAttendent += 1; },
    };
}

// Out to the post while recruiting; back to the entrance once the group is full and the
// reception queue can take it; a new trip starts on arrival.
void Attendent::Movement() {
    engine::NavMeshAgent* walker = agent.get();
    const glm::vec3 here = transform().position();
    if (const engine::SceneObject* post = streetPosition.get()) {
        const glm::vec3 target = post->transform().position();
        if (glm::distance(here, target) < kNearDistance) {
            // Arrival ends the outbound leg. The entrance check below runs in the same frame, so a
            // group that is already full can turn back at once.
            if (canRecruit) {
                canRecruit = false;
            }
        } else if (canRecruit && walker != nullptr) {
            // Sent again each frame until arrival, so a post that moves is still followed.
            walker->SetDestination(target);
        }
    }
    if (const engine::SceneObject* base = placeToReturn.get()) {
        const glm::vec3 target = base->transform().position();
        if (glm::distance(here, target) < kNearDistance) {
            if (!canRecruit) {
                // The post check has already run this frame, so the walk out begins on the next
                // one.
                canRecruit = true;
                // Those left outside count toward the new group, or the group outgrows its
                // size a little more each trip and ends up standing across the street.
                qtdPeople = PeopleStillFollowing();
            }
        } else if (!canRecruit && qtdPeople >= maxQtdofPeopleAttendent && ReceptionQueueHasRoom() &&
                   walker != nullptr) {
            walker->SetDestination(target);
        }
    }
}

void Attendent::Animation() {
    const engine::NavMeshAgent* walker = agent.get();
    engine::Animator* animator = anim.get();
    if (walker == nullptr || animator == nullptr) {
        return;
    }
    // Uses the measured velocity, not canRecruit, so the attendant stands idle while waiting at
    // the post. Speeds up to and including 0.2 count as standing.
    animator->SetBool("IsWalking", glm::length(walker->velocity()) > kWalkingSpeed);
}

void Attendent::SelfDestruct() {
    // Each ladder calls this as its completion step, and the first row to finish returns here
    // because the other label does not read as maxed yet.
    if (!UpgradeLadder::ReadsMaxLevel(capacityText) || !UpgradeLadder::ReadsMaxLevel(speedText)) {
        return;
    }
    if (engine::SceneObject* pad = upgradeUIground.get()) {
        // Hidden at once and destroyed 0.4 seconds later, so the pad is out of sight during the
        // delay.
        pad->SetActive(false);
        world().Destroy(pad, kPadRemovalDelay);
    }
}

PUMPWICK_COMPONENT(Attendent, [](auto& c) {
    c.field("agent", &Attendent::agent)
        .field("anim", &Attendent::anim)
        .field("placeToReturn", &Attendent::placeToReturn)
        .field("streetPosition", &Attendent::streetPosition)
        .field("people", &Attendent::people)
        .field("maxQtdofPeopleAttendent", &Attendent::maxQtdofPeopleAttendent)
        .field("qtdPeople", &Attendent::qtdPeople)
        .field("speed", &Attendent::speed)
        .field("canRecruit", &Attendent::canRecruit)
        .field("upgradeUIground", &Attendent::upgradeUIground)
        .field("upgradeUIPanel", &Attendent::upgradeUIPanel)
        .field("speedButton", &Attendent::speedButton)
        .field("speedUiBallsUpgradeParent", &Attendent::speedUiBallsUpgradeParent)
        .field("qtdMaxOfSpeed", &Attendent::qtdMaxOfSpeed)
        .field("qtdSpeed", &Attendent::qtdSpeed)
        .field("indexUpgradeBallSpeed", &Attendent::indexUpgradeBallSpeed)
        .field("speedText", &Attendent::speedText)
        .field("speedPrice", &Attendent::speedPrice)
        .field("valueToIncreaseAfterBuySpeed", &Attendent::valueToIncreaseAfterBuySpeed)
        .field("capacityButton", &Attendent::capacityButton)
        .field("capacityUiBallsUpgradeParent", &Attendent::capacityUiBallsUpgradeParent)
        .field("qtdMaxOfCapacity", &Attendent::qtdMaxOfCapacity)
        .field("qtdCapacity", &Attendent::qtdCapacity)
        .field("indexUpgradeBallCapacity", &Attendent::indexUpgradeBallCapacity)
        .field("capacityText", &Attendent::capacityText)
        .field("capacityPrice", &Attendent::capacityPrice)
        .field("valueToIncreaseAfterBuyCapacity", &Attendent::valueToIncreaseAfterBuyCapacity)
        .op("BuySpeed", &Attendent::BuySpeed)
        .op("BuyCapacity", &Attendent::BuyCapacity);
});
