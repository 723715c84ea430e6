#pragma once

#include "engine/scene/Ref.h"
#include "game/upgrades/UpgradePad.h"

namespace engine {
class Button;
class Collider;
class Text;
}  // namespace engine

// The attendant's pad: locked below an avatar level, then offers the hire; once hired it
// shows the attendant's own speed and capacity buttons instead.
class UpgradeAttendent : public UpgradePad {
public:
    int playerLevelNeeded = 0;
    bool playerReachedLevel = false;
    engine::Ref<engine::Text> uiText;  // "Lv {0}" until the level is reached
    bool runOnce = true;
    bool runOnceTwo = true;  // the low-level hiding happens once
    engine::Ref<engine::SceneObject> uiUpgrade;
    engine::Ref<engine::SceneObject> desactiveUntilLevel;
    engine::Ref<engine::SceneObject> arrowUiHolder;
    engine::Ref<engine::Text> attendentPriceText;
    int attendentPrice = 0;
    engine::Ref<engine::SceneObject> attendentPrefab;  // the attendant, hidden until hired
    engine::Ref<engine::Button> attendentButton;
    engine::Ref<engine::Button> speedButton;
    engine::Ref<engine::Button> capacityButton;
    int indexUpgradeAttendent = 0;

    // The hire button and the panel's close button.
    void BuyAttendent();
    void Close();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    engine::SceneObject* Panel() const override;

private:
    void Hire();
    void LevelGate();
};
