#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace client {

// The effects, synthesized once the audio device is open and played through SDL_mixer.
// Without an audio device everything is silent and nothing fails.
class SoundBank {
public:
    SoundBank() = default;
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Returns whether sound is on.
    bool Open();
    bool open() const { return open_; }

    // An unknown id plays "click". A sound that played moments ago is not played again
    // (the step sound is asked for every frame of walking).
    void Play(const std::string& id, double now);
    // 0..1; applied when it changes.
    void SetMasterVolume(float volume);

private:
    struct Effect {
        std::string id;
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr;
        double lastPlayed = -1e9;
        double spacing = 0.05;  // seconds before it may play again
    };

    Effect* FindEffect(const std::string& id);

    std::vector<Effect> effects_;
    bool open_ = false;
    int volume_ = -1;
};

}  // namespace client
