/*
 * Builds each effect from a short list of notes, mixed as floats into one mono track and then
 * converted to 16-bit samples repeated for every channel. Notes carry their own start times, so
 * they may overlap or come in any order. The same id, rate and channel count give the same
 * samples, because even the noise starts from a fixed seed.
 */
#include "client/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace client {

const char* const kSoundIds[7] = {"coin", "pay", "buy", "punch", "levelup", "step", "click"};

namespace {

constexpr float kTwoPi = 6.2831853f;

enum class Wave { Sine, Square, Triangle, Noise };

struct Note {
    float start;   // seconds
    float length;  // seconds
    float from;    // Hz at the start
    float to;      // Hz at the end (a slide)
    Wave wave;
    float volume;  // 0..1
};

class Mono {
public:
    explicit Mono(int rate) : rate_(rate) {}

    void Play(const Note& note) {
        const size_t first = static_cast<size_t>(note.start * static_cast<float>(rate_));
        const size_t count = static_cast<size_t>(note.length * static_cast<float>(rate_));
        // New samples start at zero so that notes can be added onto them. In "coin" the second
        // note starts at 0.05 s, before the first ends at 0.06 s, and both sound in between.
        if (samples_.size() < first + count) {
            samples_.resize(first + count, 0.0f);
        }
        float phase = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(count);
            // Phase counts cycles and is summed sample by sample, so a sliding pitch bends without
            // jumps. Only its fraction is kept, as the square and triangle formulas need it within
            // 0 to 1.
            phase += (note.from + (note.to - note.from) * t) / static_cast<float>(rate_);
            phase -= std::floor(phase);
            // A 4 ms fade-in, about 176 samples at 44100 Hz, avoids a click at the start; the
            // squared fade-out is down to a quarter halfway through.
            const float attack =
                std::min(1.0f, static_cast<float>(i) / (0.004f * static_cast<float>(rate_)));
            const float envelope = attack * std::pow(1.0f - t, 2.0f);
            samples_[first + i] += Sample(note.wave, phase) * envelope * note.volume;
        }
    }

    std::vector<int16_t> Interleave(int channels) const {
        std::vector<int16_t> out;
        out.reserve(samples_.size() * static_cast<size_t>(channels));
        for (const float sample : samples_) {
            // Overlapping notes can sum past 1: 1.2 would become 38400, beyond the 16-bit limit of
            // 32767.
            const auto value = static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32000.0f);
            out.insert(out.end(), static_cast<size_t>(channels), value);
        }
        return out;
    }

private:
    float Sample(Wave wave, float phase) {
        switch (wave) {
            case Wave::Sine:
                return std::sin(kTwoPi * phase);
            case Wave::Square:
                return phase < 0.5f ? 0.6f : -0.6f;
            case Wave::Triangle:
                return 4.0f * std::abs(phase - 0.5f) - 1.0f;
            case Wave::Noise:
                // The generator relies on unsigned overflow wrapping. Dropping the low 8 bits, its
                // least random, leaves 24 bits, scaled to run from -1 to just below 1.
                noise_ = noise_ * 1664525u + 1013904223u;
                return static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
        }
        return 0.0f;
    }

    int rate_;
    std::vector<float> samples_;
    uint32_t noise_ = 12345u;
};

std::vector<Note> NotesOf(const std::string& id) {
    if (id == "coin") {
        return {{0.0f, 0.06f, 988, 988, Wave::Square, 0.25f},
                {0.05f, 0.16f, 1319, 1319, Wave::Square, 0.25f}};
    }
    if (id == "pay") {
        return {{0.0f, 0.07f, 700, 900, Wave::Triangle, 0.45f}};
    }
    if (id == "buy") {
        return {{0.0f, 0.08f, 523, 523, Wave::Triangle, 0.45f},
                {0.07f, 0.08f, 659, 659, Wave::Triangle, 0.45f},
                {0.14f, 0.08f, 784, 784, Wave::Triangle, 0.45f},
                {0.21f, 0.22f, 1047, 1047, Wave::Triangle, 0.45f}};
    }
    if (id == "punch") {
        return {{0.0f, 0.14f, 0, 0, Wave::Noise, 0.5f}, {0.0f, 0.2f, 140, 50, Wave::Sine, 0.8f}};
    }
    if (id == "levelup") {
        return {{0.0f, 0.1f, 523, 523, Wave::Square, 0.2f},
                {0.09f, 0.1f, 659, 659, Wave::Square, 0.2f},
                {0.18f, 0.1f, 784, 784, Wave::Square, 0.2f},
                {0.27f, 0.45f, 1047, 1047, Wave::Triangle, 0.45f}};
    }
    if (id == "step") {
        return {{0.0f, 0.035f, 0, 0, Wave::Noise, 0.12f}};
    }
    // Reached by "click" and by an id with no notes of its own.
    return {{0.0f, 0.025f, 1500, 1200, Wave::Sine, 0.35f}};
}

}  // namespace

std::vector<int16_t> SynthesizeSound(const std::string& id, int rate, int channels) {
    Mono mono(rate);
    for (const Note& note : NotesOf(id)) {
        mono.Play(note);
    }
    return mono.Interleave(std::max(channels, 1));
}

}  // namespace client
