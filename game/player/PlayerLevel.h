#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

class OverheadLevelUI;
class Generator_Enemie;

// Experience, level and body model of the avatar. Every 100 experience raise the level by
// one, up to 7; each level-up shows the next body model and makes a street spawner send
// people more often. Level and experience are saved on every change.
class PlayerLevel : public engine::Component {
public:
    engine::Ref<engine::SceneObject>
        modelHolder;  // its children are the models of levels 1, 2, ...
    std::vector<engine::Ref<engine::SceneObject>> playerLevelModels;  // index i: level i + 1
    bool _isPlayer = false;
    engine::Ref<OverheadLevelUI> currentLevelUI;
    int startingLevel = 1;
    int maxLevel = 10;
    float currentXPMultiplier = 1.0f;
    float XPCurveFactor = 1.0f;
    int currentLevel = 0;
    float currentXPAmount = 0.0f;
    engine::Ref<engine::Slider> levelUi;  // may be absent
    engine::Ref<engine::Image> image;     // the level badge
    engine::Ref<Generator_Enemie> generator_Enemie;
    int levelNumber = 0;
    bool runOnce = true;  // experience is accepted until the maximum level

    bool isPlayer() const { return _isPlayer; }
    void GainXP(int XPToGain);

    void Awake() override;
    void Start() override;

private:
    void FillList();
    void LevelUp();
    void ChangeModel(int level);
    void ChangeModelPref(int index);
    void ShowMaxLevel();
    void SetBadgeColour(int level);
    void UseAnimatorOf(engine::SceneObject& model);
};
