#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "game/guide/VolumeCentre.h"

namespace engine {
class Button;
class Component;
class PreferenceStore;
class SceneObject;
class World;
}  // namespace engine

// Everything the gym sells, found in a loaded scene (hidden rooms included): room pads,
// the tutorial's pads, gym equipment, grocery machines, the attendant's hire and every
// row of every upgrade panel. The next-goal pointer picks from it, the autopilot shops
// from it, and the run report logs purchases from it.
class GymCatalog {
public:
    enum class Kind { Room, TutorialRoom, Equipment, Grocery, Hire, UpgradeRow };
    enum class Row {
        None,
        EquipmentSpeed,
        EquipmentMoney,
        ReceptionSpeed,
        ReceptionDesks,
        ReceptionQueue,
        LockerSpeed,
        LockerCapacity,
        Drink,
        AttendantSpeed,
        AttendantCapacity,
    };

    struct Item {
        std::string name;  // the seller's place in the scene tree, and the row
        Kind kind = Kind::Room;
        Row row = Row::None;
        engine::Ref<engine::Component> seller;   // the pad or station the avatar stands on
        mutable RememberedVolumeCentre standAt;  // read on every frame by several callers
    };

    // What one item is like now.
    struct State {
        bool exists = false;               // the seller is still in the scene
        bool offered = false;              // can be bought now: shown, level met, not complete
        bool complete = false;             // bought; a row at its last level
        int level = 0;                     // 0 or 1 for pads and stations; levels bought for rows
        int lastLevel = 1;                 // the level that completes it
        int price = 0;                     // what the next purchase takes from the wallet
        glm::vec3 standAt{0.0f};           // where the avatar stands to buy it
        engine::Button* button = nullptr;  // rows and the hire: the button to press
        engine::SceneObject* panel = nullptr;  // rows and the hire: shown once the pad opens
    };

    // Finds the items of the world's current scene, in creation order.
    void Scan(const engine::World& world);
    const std::vector<Item>& items() const { return items_; }

    State Read(const Item& item, const engine::PreferenceStore& prefs) const;
    // Whether the item's level survives a restart (the grocery pad and the tutorial's
    // pads keep nothing by design).
    static bool Saved(const Item& item);
    // Every item's name with its level; -1 for one whose seller is gone (upgrade pads
    // remove themselves once complete).
    std::vector<std::pair<std::string, int>> Levels(const engine::PreferenceStore& prefs) const;

private:
    void Add(std::string name, Kind kind, Row row, engine::Component* seller);

    std::vector<Item> items_;
};
