#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace client {

// The game's few short effects, made from tones and noise rather than shipped as files.
// Known ids: "coin", "pay", "buy", "punch", "levelup", "step", "click".
extern const char* const kSoundIds[7];

// Signed 16-bit samples of one effect at the given rate, interleaved for `channels`.
std::vector<int16_t> SynthesizeSound(const std::string& id, int rate, int channels);

}  // namespace client
