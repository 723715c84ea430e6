/*
 * Synthesizes each effect and checks its length and loudness, then opens a SoundBank on an audio
 * driver that does not exist and checks that it stays closed while its calls still return.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/SoundBank.h"
#include "client/SoundSynth.h"

namespace {

TEST(ClientSound, EveryEffectIsShortAndAudible) {
    constexpr int kRate = 44100;
    for (const char* id : client::kSoundIds) {
        const std::vector<int16_t> samples = client::SynthesizeSound(id, kRate, 2);
        ASSERT_FALSE(samples.empty()) << id;
        // Two channels share the buffer, so 88200 values make one second at 44100 Hz.
        EXPECT_LT(samples.size(), static_cast<size_t>(kRate * 2)) << id << " lasts under a second";
        int loudest = 0;
        for (const int16_t sample : samples) {
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        EXPECT_GT(loudest, 1000) << id;
    }
}

TEST(ClientSound, WithoutAnAudioDeviceSoundIsSilentAndNothingFails) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may overwrite the text getenv pointed to.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    {
        client::SoundBank sounds;
        EXPECT_FALSE(sounds.Open());
        sounds.Play("coin", 0.0);
        sounds.SetMasterVolume(0.5f);
        EXPECT_FALSE(sounds.open());
    }
    if (previous != nullptr) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
