#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/prefs/PreferenceStore.h"

namespace engine {
class World;
}

// What a state hash covers, read off a world between frames: every saved value, the
// wallet, level and experience, every live object's name and position, and who stands in
// each queue. Lengths are whole millimetres and experience whole thousandths, so two
// compilers whose floats differ in the last bits still give the same hash.
struct GameState {
    struct Object {
        std::string name;
        glm::i64vec3 millimetres{0};
        uint64_t creationOrder = 0;  // tells objects apart between two readings; not hashed
    };
    struct Queue {
        std::string name;
        std::vector<int> occupants;  // objects (indices into `objects`), front first
    };

    std::vector<engine::SavedEntry> saved;  // in key order
    int64_t money = 0;
    int64_t level = 0;
    int64_t experienceThousandths = 0;
    std::vector<Object> objects;  // in creation order
    std::vector<Queue> queues;    // in creation order
};

GameState ReadGameState(engine::World& world);

// FNV-1a (64 bits) over the state's canonical bytes.
uint64_t StateHash(const GameState& state);

// Whole thousandths (positions: millimetres), the same on every compiler.
int64_t Thousandths(double value);

// The first difference between two states in a sentence ("money: 425 recorded, 430 now"),
// most telling first (wallet, level, experience, saved values, queues, objects); empty
// when they hash alike.
std::string FirstDifference(const GameState& recorded, const GameState& replayed);
