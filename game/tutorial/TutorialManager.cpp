/*
 * Counts recruited people for the first tutorial step and swaps the scene over when the target is
 * met. Start either lays out the finished gym, if the saved flag is 1, or leaves the scene as it
 * is and just shows the counter. AddQtd then drives the count, and on reaching the maximum starts
 * EndFirstTutorial, which waits before it hides the recruiting hints and shows the reception and
 * the next step.
 */
#include "game/tutorial/TutorialManager.h"

#include <string>

#include "engine/data/Data.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/core/StartOrder.h"
#include "game/people/Generator_Enemie.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"

namespace {

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get()) {
        target->SetActive(shown);
    }
}

}  // namespace

int TutorialManager::StartPriority() const {
    return StartOrder::kTutorialManagerStart;
}

void TutorialManager::Start() {
    if (prefs().GetInt(SavedKeys::kTutorialDone) == 1) {
        // Written again on every start of a finished save, ahead of the layout changes.
        prefs().SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
        gameObject().SetActive(false);
        // From here the main rooms, upgrade pads and level display come on, while the tutorial's
        // props, its locker pad and the starting money go off. EndFirstTutorial shows only the
        // reception, so a main object added later needs its line here too.
        SetShown(mainReception, true);
        SetShown(mainGymRoom, true);
        SetShown(mainLocker, true);
        SetShown(uiTutorial, false);
        SetShown(threesOutside, false);
        SetShown(threesReception, false);
        SetShown(upgradeLocker, true);
        SetShown(upgradeReception, true);
        SetShown(levelUI, true);
        SetShown(buyLocker, false);
        SetShown(inicialMoney, false);
        SetEnabled(false);
    }
    ShowCounter();
}

void TutorialManager::AddQtd() {
    // Calls past the maximum are ignored, which keeps the ending from starting twice. With a
    // maximum of 4, the fourth call shows 4/4 and starts it; a fifth returns here without firing
    // AddPeople.
    if (qtdPeopleGeted >= maxPeopleGeted) {
        return;
    }
    // Fires before the increment, so a listener that reads qtdPeopleGeted sees the count without
    // the new person.
    AddPeople.Invoke();
    qtdPeopleGeted += 1;
    ShowCounter();
    // In a finished save people are still counted, but the first step's ending is not played
    // again.
    if (prefs().GetInt(SavedKeys::kTutorialDone) != 1 && qtdPeopleGeted >= maxPeopleGeted) {
        FirstTutorial.Invoke();
        StartRoutine(EndFirstTutorial());
    }
}

void TutorialManager::ShowCounter() {
    if (engine::Text* counter = qtdTutorialText.get()) {
        counter->SetText(std::to_string(qtdPeopleGeted) + "/" + std::to_string(maxPeopleGeted));
    }
}

engine::Routine TutorialManager::EndFirstTutorial() {
    co_await engine::WaitSeconds{secondsToGoneFirstTuto};
    // Stays false during the wait, so CompleteTutorial() turns true only after the delay and not
    // when the count is reached.
    completeTutorial = true;
    if (PeopleManager* people = PeopleManager::Instance()) {
        for (const engine::Ref<PeopleBasics>& person : people->peoples) {
            // Entries whose person is gone read as null and are skipped; the rest lose their
            // arrow, whether or not they were recruited.
            if (PeopleBasics* alive = person.get()) {
                SetShown(alive->tutorialArrow, false);
            }
        }
    }
    SetShown(uiTutorial, false);
    SetShown(threesOutside, false);
    SetShown(mainReception, true);
    SetShown(nextTutorial, true);
}

PUMPWICK_COMPONENT(TutorialManager, [](auto& c) {
    c.field("qtdPeopleGeted", &TutorialManager::qtdPeopleGeted)
        .field("maxPeopleGeted", &TutorialManager::maxPeopleGeted)
        .field("qtdTutorialText", &TutorialManager::qtdTutorialText)
        .field("uiTutorial", &TutorialManager::uiTutorial)
        .field("completeTutorial", &TutorialManager::completeTutorial)
        .field("threesOutside", &TutorialManager::threesOutside)
        .field("nextTutorial", &TutorialManager::nextTutorial)
        .field("generator_Enemie", &TutorialManager::generator_Enemie)
        .field("generator_EnemieTwo", &TutorialManager::generator_EnemieTwo)
        .field("secondsToGoneFirstTuto", &TutorialManager::secondsToGoneFirstTuto)
        .field("mainReception", &TutorialManager::mainReception)
        .field("threesReception", &TutorialManager::threesReception)
        .field("mainLocker", &TutorialManager::mainLocker)
        .field("threesLocker", &TutorialManager::threesLocker)
        .field("mainGymRoom", &TutorialManager::mainGymRoom)
        .field("AddPeople", &TutorialManager::AddPeople)
        .field("FirstTutorial", &TutorialManager::FirstTutorial)
        .field("upgradeLocker", &TutorialManager::upgradeLocker)
        .field("upgradeReception", &TutorialManager::upgradeReception)
        .field("buyLocker", &TutorialManager::buyLocker)
        .field("levelUI", &TutorialManager::levelUI)
        .field("inicialMoney", &TutorialManager::inicialMoney)
        .op("AddQtd", &TutorialManager::AddQtd);
});
