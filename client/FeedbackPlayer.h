#pragma once

#include <vector>

#include "client/Particles.h"
#include "client/SceneSnapshot.h"
#include "client/SoundBank.h"
#include "engine/feel/FeedbackSink.h"

namespace client {

// Plays the game's feedback: sounds, particle bursts, scale punches of an object and
// everything below it, camera shakes and vibration (a small nudge of the camera, the
// desktop's stand-in for the phone's motor). Time runs with the game, so a paused game
// holds its effects too.
class FeedbackPlayer : public engine::FeedbackSink {
public:
    FeedbackPlayer(SoundBank& sounds, Particles& particles)
        : sounds_(sounds), particles_(particles) {}

    void Play(const engine::FeedbackEvent& event) override;
    void Update(float dt);

    // This moment's scale punches, for drawing.
    const std::vector<ScalePunch>& punches() const { return current_; }
    // World units the camera is shaken by now.
    float cameraShake() const;

private:
    struct Punch {
        engine::Ref<engine::SceneObject> target;
        float amount;
        float duration;
        float age;
    };
    struct Shake {
        float strength;
        float duration;
        float age;
    };

    SoundBank& sounds_;
    Particles& particles_;
    std::vector<Punch> punches_;
    std::vector<ScalePunch> current_;
    std::vector<Shake> shakes_;
    double clock_ = 0.0;
};

}  // namespace client
