/*
 * Shows a figure's tiredness overhead and plays its finished look. Awake finds the hub above and
 * the slider below, then each fixed step copies the meter to the slider and checks whether it is
 * full.
 */
#include "game/people/OverheadTiredUI.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/ui/Slider.h"
#include "game/people/ClientAnimation.h"
#include "game/people/ClientBehaviour.h"
#include "game/people/ClientFeels.h"
#include "game/people/ClientTiredness.h"

void OverheadTiredUI::Awake() {
    clientBehaviour.reset(gameObject().GetComponentInParent<ClientBehaviour>());
    slider.reset(gameObject().GetComponentInChildren<engine::Slider>(true));
    runOnce = true;
}

void OverheadTiredUI::FixedUpdate() {
    OnTired();
}

// The figure looks done half a unit before it can be punched: both sides are rounded,
// a half going to the even neighbour.
void OverheadTiredUI::OnTired() {
    const ClientBehaviour* hub = clientBehaviour.get();
    const ClientTiredness* meter = hub != nullptr ? hub->clientTiredness.get() : nullptr;
    if (meter == nullptr) {
        return;
    }
    if (engine::Slider* bar = slider.get()) {
        bar->SetValue(meter->currentTired);
    }
    // With a maximum of 10, a meter at 9.4 rounds to 9 and stops here, while 9.5 rounds to 10 and
    // goes on.
    if (std::nearbyint(meter->currentTired) != std::nearbyint(meter->maxTired)) {
        return;
    }
    ClientAnimation* animation = hub->clientAnimation.get();
    if (animation != nullptr) {
        // The trigger and the phone are set again on each fixed step while the meter is full;
        // runOnce holds back only the onTired hook.
        animation->PlayTriggerExerciseDone();
        if (engine::SceneObject* phone = animation->cellphoneGraphics.get()) {
            phone->SetActive(true);
        }
    }
    if (runOnce) {
        if (const ClientFeels* feels = hub->clientFeels.get()) {
            feels->onTired.Invoke();
        }
        runOnce = false;
    }
}

PUMPWICK_COMPONENT(OverheadTiredUI, [](auto& c) { c.op("OnTired", &OverheadTiredUI::OnTired); });
