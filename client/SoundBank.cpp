/*
 * Renders the sound effects to sample buffers when the audio device opens, then plays them by id
 * with a minimum gap between repeats. Mixer chunks point into the sample vectors instead of owning
 * copies, so each effect must keep its samples for as long as its chunk can play. Until Open
 * succeeds, Play and SetMasterVolume change nothing.
 */
#include "client/SoundBank.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "client/SoundSynth.h"

namespace client {

SoundBank::~SoundBank() {
    if (!open_) {
        return;
    }
    // Playback stops first because the mixer may still be reading the chunks freed next.
    Mix_HaltChannel(-1);
    for (Effect& effect : effects_) {
        Mix_FreeChunk(effect.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundBank::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may have settled on another rate or channel count, and raw chunks are played
    // without conversion.
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(16);
    effects_.reserve(std::size(kSoundIds));
    for (const char* id : kSoundIds) {
        Effect effect;
        effect.id = id;
        effect.samples = SynthesizeSound(id, rate, channels);
        effect.spacing = effect.id == "step" ? 0.28 : 0.05;
        effect.chunk =
            Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(effect.samples.data()),
                              static_cast<Uint32>(effect.samples.size() * sizeof(int16_t)));
        // Moving a vector hands over its buffer, so the chunk's pointer stays valid.
        effects_.push_back(std::move(effect));
    }
    open_ = true;
    return true;
}

SoundBank::Effect* SoundBank::FindEffect(const std::string& id) {
    Effect* click = nullptr;
    for (Effect& effect : effects_) {
        if (effect.id == id) {
            return &effect;
        }
        if (effect.id == "click") {
            click = &effect;
        }
    }
    return click;
}

void SoundBank::Play(const std::string& id, double now) {
    if (!open_) {
        return;
    }
    Effect* effect = FindEffect(id);
    if (effect == nullptr || effect->chunk == nullptr ||
        now - effect->lastPlayed < effect->spacing) {
        return;
    }
    // Refused requests leave this time alone, so asking for "step" 60 times a second still sounds
    // it about every 17th time.
    effect->lastPlayed = now;
    Mix_PlayChannel(-1, effect->chunk, 0);
}

void SoundBank::SetMasterVolume(float volume) {
    const int level =
        static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (!open_ || level == volume_) {
        return;
    }
    volume_ = level;
    Mix_MasterVolume(level);
}

}  // namespace client
