#pragma once

#include "engine/feel/Hook.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/upgrades/UpgradeLadder.h"

namespace engine {
class Collider;
class Slider;
}  // namespace engine

// What every upgrade pad shares: the avatar stands on it for the open delay, the panel
// opens (and the camera zooms out where the pad has a zoom-out object), and stepping off
// or closing puts everything back. The pads differ only in their rows.
class UpgradePad : public engine::Component {
public:
    int _timeToOpen = 0;  // seconds the avatar must stand on the pad
    bool _havePlayer = false;
    engine::Ref<engine::Slider> timeToOpenSlider;
    engine::Hook PlayerStepOn;
    engine::Hook PlayerStepOut;
    engine::Hook CannotBuyOn;
    engine::Hook CannotBuyOut;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Update() override;

    // Waits the open delay, then opens the panel.
    engine::Routine WaitToOpen();

protected:
    // The pad's panel, and the object whose showing zooms the camera out (none by default).
    virtual engine::SceneObject* Panel() const = 0;
    virtual engine::SceneObject* ZoomOut() const { return nullptr; }

    // The pads know the avatar by its hub component, not by its tag.
    static bool IsAvatar(const engine::Collider& other);
    // Shows or hides an object that may be missing.
    static void Show(engine::SceneObject* object, bool shown);
    void StartWaitingToOpen();
    void RunOpenSlider();
    void ResetOpenSlider();
    void LeavePad();
    void ClosePanel();
    // A row's press that found the wallet short runs CannotBuyOn (the popup is the row's).
    void AnswerPurchase(UpgradeLadder::Purchase purchase);
};
