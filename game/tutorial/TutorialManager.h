#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/core/SingletonBase.h"

namespace engine {
class Text;
}

class Generator_Enemie;

// Runs the tutorial's first step (bring people into the gym) with its on-screen counter.
// Once the tutorial is finished it lays the gym out directly and steps aside instead.
class TutorialManager : public SingletonBase<TutorialManager> {
public:
    int qtdPeopleGeted = 0;  // people brought so far in this run
    int maxPeopleGeted = 4;
    engine::Ref<engine::Text> qtdTutorialText;  // "{0}/{1}"
    engine::Ref<engine::SceneObject> uiTutorial;
    bool completeTutorial = false;  // the first step is over
    engine::Ref<engine::SceneObject> threesOutside;
    engine::Ref<engine::SceneObject> nextTutorial;
    engine::Ref<Generator_Enemie> generator_Enemie;
    engine::Ref<Generator_Enemie> generator_EnemieTwo;
    float secondsToGoneFirstTuto = 0.0f;
    engine::Ref<engine::SceneObject> mainReception;
    engine::Ref<engine::SceneObject> threesReception;
    engine::Ref<engine::SceneObject> mainLocker;
    engine::Ref<engine::SceneObject> threesLocker;
    engine::Ref<engine::SceneObject> mainGymRoom;
    engine::Hook AddPeople;      // for each person counted
    engine::Hook FirstTutorial;  // when the count is reached
    engine::Ref<engine::SceneObject> upgradeLocker;
    engine::Ref<engine::SceneObject> upgradeReception;
    engine::Ref<engine::SceneObject> buyLocker;
    engine::Ref<engine::SceneObject> levelUI;
    engine::Ref<engine::SceneObject> inicialMoney;

    bool CompleteTutorial() const { return completeTutorial; }

    // A person has started following the avatar.
    void AddQtd();

    // Starts before the wallet, which restores the saved balance only once this start
    // has written the tutorial-done marker.
    int StartPriority() const override;
    void Start() override;

private:
    void ShowCounter();
    engine::Routine EndFirstTutorial();
};
