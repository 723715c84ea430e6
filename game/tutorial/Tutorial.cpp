/*
 * Completes one tutorial step per object and hands over to the next. Awake turns the object's name
 * into a step; after that, Register and Complete wait for the player to enter the trigger, while
 * the buying and punching steps are polled in Update. All of them end in CompleteStep, whose
 * completed_ latch keeps a step from finishing twice. The saved tutorial-done flag switches a step
 * off at its start.
 */
#include "game/tutorial/Tutorial.h"

#include <string>

#include "engine/data/Data.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/people/Client.h"
#include "game/people/ClientBehaviour.h"
#include "game/people/ClientTiredness.h"
#include "game/player/PlayerTag.h"
#include "game/stations/GymEquipment.h"

namespace {

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get()) {
        target->SetActive(shown);
    }
}

}  // namespace

void Tutorial::Awake() {
    // Scenes tell the steps apart by their objects' names.
    const std::string& name = gameObject().name();
    // Names must match exactly. Any other name leaves the step Unknown, which neither Update nor
    // the trigger ever completes, so renaming the scene object stalls the chain at that step.
    if (name == "Tutorial 2 - Register") {
        step_ = Step::Register;
    } else if (name == "Tutorial 3 - Buy locker") {
        step_ = Step::BuyLocker;
    } else if (name == "Tutorial 4 - buy gym") {
        step_ = Step::BuyGymRoom;
    } else if (name == "Tutorial 5 - punch lazy") {
        step_ = Step::PunchLazy;
    } else if (name == "Tutorial 6 - buy gym") {
        step_ = Step::BuyGym;
    } else if (name == "Tutorial 7 - complete") {
        step_ = Step::Complete;
    }
}

void Tutorial::Start() {
    // Only a stored value of exactly 1 counts as finished; the step then hides its object and
    // stops its own updates.
    if (prefs().GetInt(SavedKeys::kTutorialDone) == 1) {
        gameObject().SetActive(false);
        SetEnabled(false);
    }
}

void Tutorial::Update() {
    if (completed_) {
        return;
    }
    switch (step_) {
        case Step::BuyLocker:
        case Step::BuyGymRoom:
            // An empty reference is the signal that the pad was bought, so leaving objectRef
            // unassigned completes the step on its first update.
            if (!objectRef) {
                CompleteStep();
            }
            break;
        case Step::PunchLazy:
            WatchPunch();
            break;
        case Step::BuyGym:
            WatchGymBought();
            break;
        // Register and Complete have nothing to poll: they finish in OnTriggerEnter.
        default:
            break;
    }
}

void Tutorial::OnTriggerEnter(engine::Collider& other) {
    if (completed_ || !other.gameObject().CompareTag(kPlayerTag)) {
        return;
    }
    if (step_ == Step::Register) {
        CompleteStep();
    } else if (step_ == Step::Complete) {
        prefs().SetInt(SavedKeys::kTutorialDone, 1);
        CompleteStep();
    }
}

// Done once the equipment's client has been punched away, or if it never had one.
void Tutorial::WatchPunch() {
    GymEquipment* gym = gymRef.get();
    // A missing gym and an unclaimed one both give a null client, and either one completes the
    // step.
    Client* client = gym != nullptr ? gym->claimedBy.get() : nullptr;
    if (client == nullptr) {
        // Hidden before completing, because Update stops calling this method once completed_ is
        // set.
        SetShown(punchUI, false);
        CompleteStep();
        return;
    }
    const ClientBehaviour* hub = client->clientBehaviour.get();
    const ClientTiredness* tiredness = hub != nullptr ? hub->clientTiredness.get() : nullptr;
    // The prompt waits until the client is tired. A missing hub or tiredness component just means
    // no prompt on this frame.
    if (tiredness != nullptr && tiredness->isTiredness) {
        SetShown(punchUI, true);
    }
}

void Tutorial::WatchGymBought() {
    GymEquipment* gym = gymRef.get();
    // Unlike WatchPunch, a missing gym keeps this step waiting instead of completing it.
    if (gym == nullptr || !gym->isPurchased) {
        return;
    }
    if (engine::Text* label = howMany.get()) {
        label->SetText("1/1");
    }
    prefs().SetInt(SavedKeys::kTutorialDone, 1);
    CompleteStep();
}

void Tutorial::CompleteStep() {
    // Set first, so neither the next Update nor another trigger entry can schedule a second
    // removal or activation.
    completed_ = true;
    OnDisableUI.Invoke();
    // Both delays count from this moment. With timeToActive at 1 and timeToDestroy at 2, the next
    // step appears after one second and this object goes a second later; timeToActive must stay
    // the shorter one.
    world().Destroy(&gameObject(), timeToDestroy);
    StartRoutine(ActivateNext());
}

// Ends with the step's object: a step that goes before this wait is over breaks the chain.
engine::Routine Tutorial::ActivateNext() {
    co_await engine::WaitSeconds{timeToActive};
    SetShown(nextTutorialToActive, true);
}

PUMPWICK_COMPONENT(Tutorial, [](auto& c) {
    c.field("nextTutorialToActive", &Tutorial::nextTutorialToActive)
        .field("punchUI", &Tutorial::punchUI)
        .field("objectRef", &Tutorial::objectRef)
        .field("gymRef", &Tutorial::gymRef)
        .field("howMany", &Tutorial::howMany)
        .field("timeToDestroy", &Tutorial::timeToDestroy)
        .field("timeToActive", &Tutorial::timeToActive)
        .field("OnEnableUI", &Tutorial::OnEnableUI)
        .field("OnDisableUI", &Tutorial::OnDisableUI);
});
