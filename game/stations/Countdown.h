#pragma once

#include "engine/scene/Ref.h"

namespace engine {
class Canvas;
class Component;
class Slider;
}  // namespace engine

// The countdown a timed station (a locker, a reception desk) shows while it serves a
// client: a canvas holding a bar that fills over the station's time. Each station keeps
// its own canvas and its own rule for when it serves.

// The bar under the canvas, looked up once when the station wakes.
engine::Slider* FindCountdownBar(const engine::Ref<engine::Canvas>& canvas);
// Whether the canvas is shown; a station without one shows nothing.
bool CountdownShown(const engine::Ref<engine::Canvas>& canvas);
void ShowCountdown(const engine::Ref<engine::Canvas>& canvas, bool shown);
// One frame of filling, while the station serves and its canvas is shown.
void FillCountdown(const engine::Ref<engine::Slider>& bar,
                   const engine::Ref<engine::Canvas>& canvas, bool serving, float deltaTime);
// The bar spans the station's time from empty.
void SpanCountdown(const engine::Ref<engine::Slider>& bar, float seconds);
// The time served and the bar back to zero for the next client.
void RewindCountdown(float& elapsed, const engine::Ref<engine::Slider>& bar);
// The station's trigger volume: off while it serves, on again for the next client.
void SetStationVolume(engine::Component& station, bool on);
