#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavBox.h"

namespace engine {

// One Detour tile as it was built, and the bounds of the grid it was built on.
struct BakedNavTile {
    std::string data;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

// Navigation tiles built ahead of time, each found by exactly what it was built from. A
// gym's walkable floor is the same every time its floors and obstacles are, and building it
// is the slowest step of opening the gym in a browser, where it runs before the browser has
// compiled any of it well; a bake shipped beside the scenes lets the game take the tile as
// it is. Boxes it holds no tile for are built as before.
class NavTileBake {
public:
    // The file beside the scenes that holds the bake.
    static constexpr const char* kFileName = "navigation.bake";

    // Replaces what it holds with the bake written as bytes; false, holding nothing, with
    // "FILE: what is wrong" in *error when the bytes are not a whole, undamaged bake.
    bool Read(const std::string& bytes, const std::string& file, std::string* error);
    // Every tile it holds, in the form Read takes.
    std::string Write() const;

    // Builds the tile for boxes and holds it; false when there is nothing to walk on.
    bool Add(const std::vector<NavBox>& boxes);
    // The tile built from these very boxes, or null.
    const BakedNavTile* Find(const std::vector<NavBox>& boxes) const;
    std::size_t size() const { return tiles_.size(); }

private:
    std::map<uint64_t, BakedNavTile> tiles_;
};

// Reads the bake at path: false with the reason in *error when the file is missing,
// unreadable or not a bake.
bool LoadNavTileBake(const std::string& path, NavTileBake* bake, std::string* error);

}  // namespace engine
