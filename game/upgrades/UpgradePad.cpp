/*
 * Opens an upgrade panel once the avatar has stood on the pad for the open delay, and hides it
 * again on leaving. Entering starts the timed routine and sets _havePlayer, which lets Update fill
 * the slider. The slider only shows progress; the routine's own wait is what opens the panel.
 */
#include "game/upgrades/UpgradePad.h"

#include "engine/physics/Collider.h"
#include "engine/ui/Slider.h"
#include "game/core/PlayerBehaviour.h"

void UpgradePad::OnTriggerEnter(engine::Collider& other) {
    if (IsAvatar(other)) {
        StartWaitingToOpen();
        PlayerStepOn.Invoke();
    }
}

void UpgradePad::OnTriggerExit(engine::Collider& other) {
    if (IsAvatar(other)) {
        LeavePad();
    }
}

void UpgradePad::Update() {
    RunOpenSlider();
}

engine::Routine UpgradePad::WaitToOpen() {
    co_await engine::WaitSeconds{static_cast<double>(_timeToOpen)};
    Show(Panel(), true);
    Show(ZoomOut(), true);
}

bool UpgradePad::IsAvatar(const engine::Collider& other) {
    return other.gameObject().GetComponent<PlayerBehaviour>() != nullptr;
}

void UpgradePad::Show(engine::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void UpgradePad::StartWaitingToOpen() {
    _havePlayer = true;
    StartRoutine(WaitToOpen());
}

void UpgradePad::RunOpenSlider() {
    if (!_havePlayer) {
        return;
    }
    if (engine::Slider* slider = timeToOpenSlider.get()) {
        // The slider counts seconds against a maximum of _timeToOpen, so with a delay of 2 it is
        // half full after one second.
        slider->SetValue(slider->value + time().deltaTime);
    }
}

void UpgradePad::ResetOpenSlider() {
    if (engine::Slider* slider = timeToOpenSlider.get()) {
        slider->minValue = 0.0f;
        slider->maxValue = static_cast<float>(_timeToOpen);
        slider->SetValue(0.0f);
    }
}

// An unfinished wait must never open the panel once the avatar has gone.
void UpgradePad::LeavePad() {
    StopAllRoutines();
    ResetOpenSlider();
    Show(Panel(), false);
    _havePlayer = false;
    Show(ZoomOut(), false);
    PlayerStepOut.Invoke();
}

void UpgradePad::ClosePanel() {
    // The avatar still counts as standing on the pad, so the panel opens again only after it steps
    // off and back on.
    Show(Panel(), false);
    Show(ZoomOut(), false);
}

void UpgradePad::AnswerPurchase(UpgradeLadder::Purchase purchase) {
    if (purchase == UpgradeLadder::Purchase::ShortOfMoney) {
        CannotBuyOn.Invoke();
    }
}
