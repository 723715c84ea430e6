/*
 * Turns feedback events into sounds, particle bursts, scale punches and camera shakes, told apart
 * by the event's kind; an unknown kind does nothing. Sounds and bursts are handed on at once,
 * while punches and shakes are kept here and aged by Update. Punches reach the drawing through a
 * list that Update rebuilds, so a new one shows after the next Update, whereas a shake counts in
 * cameraShake straight away.
 */
#include "client/FeedbackPlayer.h"

#include <algorithm>
#include <cmath>

namespace client {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kPunchAmount = 0.2f;
constexpr float kPunchSeconds = 0.3f;
constexpr float kShakeStrength = 0.25f;
constexpr float kShakeSeconds = 0.3f;
constexpr float kNudgeStrength = 0.06f;
constexpr float kNudgeSeconds = 0.12f;

// Zero, negative and NaN all give the fallback, so stored durations stay above zero and can be
// divided by.
float OrDefault(float value, float fallback) {
    return value > 0.0f ? value : fallback;
}

}  // namespace

void FeedbackPlayer::Play(const engine::FeedbackEvent& event) {
    if (event.kind == "sound") {
        sounds_.Play(event.id, clock_);
    } else if (event.kind == "particles") {
        const engine::SceneObject* target = event.target.get();
        particles_.Burst(event.id, target ? target->transform().position() : event.position);
    } else if (event.kind == "punchScale") {
        if (event.target.get() == nullptr) {
            return;
        }
        const float amount = OrDefault(event.amount, kPunchAmount);
        const float duration = OrDefault(event.duration, kPunchSeconds);
        // An object has at most one punch: a repeat restarts it with the new values instead of
        // stacking a second scale.
        for (Punch& punch : punches_) {
            if (punch.target.get() == event.target.get()) {
                punch = {event.target, amount, duration, 0.0f};
                return;
            }
        }
        punches_.push_back({event.target, amount, duration, 0.0f});
    } else if (event.kind == "camera") {
        shakes_.push_back({OrDefault(event.amount, kShakeStrength),
                           OrDefault(event.duration, kShakeSeconds), 0.0f});
    } else if (event.kind == "vibrate") {
        shakes_.push_back({kNudgeStrength, OrDefault(event.duration, kNudgeSeconds), 0.0f});
    }
}

void FeedbackPlayer::Update(float dt) {
    clock_ += dt;
    for (Punch& punch : punches_) {
        punch.age += dt;
    }
    // Dropping lost targets before the list is rebuilt keeps null objects out of it.
    punches_.erase(std::remove_if(punches_.begin(), punches_.end(),
                                  [](const Punch& p) {
                                      return p.age >= p.duration || p.target.get() == nullptr;
                                  }),
                   punches_.end());
    for (Shake& shake : shakes_) {
        shake.age += dt;
    }
    shakes_.erase(std::remove_if(shakes_.begin(), shakes_.end(),
                                 [](const Shake& s) { return s.age >= s.duration; }),
                  shakes_.end());
    // A punch overshoots and settles back, as a spring would.
    current_.clear();
    for (const Punch& punch : punches_) {
        const float t = punch.age / punch.duration;
        // With amount 0.2 the scale is about 1.17 at a sixth of the time, 0.9 halfway, and 1 at
        // the end.
        const float scale = 1.0f + punch.amount * std::sin(t * kPi * 3.0f) * (1.0f - t);
        current_.push_back({punch.target.get(), scale});
    }
    particles_.Update(dt);
}

float FeedbackPlayer::cameraShake() const {
    float strongest = 0.0f;
    for (const Shake& shake : shakes_) {
        // Shakes fade linearly and don't add up: 0.25 at half its time gives 0.125, which hides a
        // fresh nudge of 0.06.
        strongest = std::max(strongest, shake.strength * (1.0f - shake.age / shake.duration));
    }
    return strongest;
}

}  // namespace client
