#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace engine {

// Whether two values hold the same bits, as memcmp says, word by word: wasm has no inline
// memcmp and its library one goes a byte at a time, and comparing every word without an
// early exit keeps the compiler from folding the loop back into a memcmp call.
template <typename T>
bool SameBits(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(uint32_t) == 0);
    constexpr size_t kWords = sizeof(T) / sizeof(uint32_t);
    std::array<uint32_t, kWords> wordsA;
    std::array<uint32_t, kWords> wordsB;
    std::memcpy(wordsA.data(), &a, sizeof(T));
    std::memcpy(wordsB.data(), &b, sizeof(T));
    uint32_t differing = 0;
    for (size_t i = 0; i < kWords; ++i) {
        differing |= wordsA[i] ^ wordsB[i];
    }
    return differing == 0;
}

}  // namespace engine
