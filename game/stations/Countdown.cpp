/*
 * Helpers that drive a station's countdown canvas, its bar and its trigger volume. They keep no
 * state and skip a missing canvas, bar or collider. SpanCountdown sets the range that
 * FillCountdown then advances through, and RewindCountdown empties the bar between clients.
 */
#include "game/stations/Countdown.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"

engine::Slider* FindCountdownBar(const engine::Ref<engine::Canvas>& canvas) {
    const engine::Canvas* shown = canvas.get();
    return shown != nullptr ? shown->gameObject().GetComponentInChildren<engine::Slider>(true)
                            : nullptr;
}

bool CountdownShown(const engine::Ref<engine::Canvas>& canvas) {
    const engine::Canvas* shown = canvas.get();
    return shown != nullptr && shown->gameObject().activeSelf();
}

void ShowCountdown(const engine::Ref<engine::Canvas>& canvas, bool shown) {
    if (engine::Canvas* target = canvas.get()) {
        target->gameObject().SetActive(shown);
    }
}

// The bar adds up its own time instead of reading the station's, so call this once per frame;
// frames with the canvas hidden are not made up later.
void FillCountdown(const engine::Ref<engine::Slider>& bar,
                   const engine::Ref<engine::Canvas>& canvas, bool serving, float deltaTime) {
    engine::Slider* slider = bar.get();
    if (serving && CountdownShown(canvas) && slider != nullptr) {
        slider->SetValue(slider->value + deltaTime);
    }
}

void SpanCountdown(const engine::Ref<engine::Slider>& bar, float seconds) {
    if (engine::Slider* slider = bar.get()) {
        slider->value = 0.0f;
        slider->minValue = 0.0f;
        slider->maxValue = seconds;
    }
}

// The elapsed time is cleared even without a bar, since the two are counted separately.
void RewindCountdown(float& elapsed, const engine::Ref<engine::Slider>& bar) {
    elapsed = 0.0f;
    if (engine::Slider* slider = bar.get()) {
        slider->SetValue(0.0f);
    }
}

void SetStationVolume(engine::Component& station, bool on) {
    if (engine::BoxCollider* volume = station.GetComponent<engine::BoxCollider>()) {
        volume->SetEnabled(on);
    }
}
