/*
 * Finds what a scene sells and reports the present state of each find. Scan walks the world's
 * objects and turns the sellers it recognises into items, tagged with a kind and row that stand
 * for the component's concrete type. Read follows that tag to cast the seller back and fill a
 * fresh State from its live fields, adding saved preferences for room and tutorial pads. Prices
 * and levels are not cached, but sellers added after a scan stay unknown until the next one.
 */
#include "game/guide/GymCatalog.h"

#include <map>

#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/SavedKeys.h"
#include "game/stations/BuyRooms.h"
#include "game/stations/GroceryMachine.h"
#include "game/stations/GroceryTriggerAUX.h"
#include "game/stations/GymEquipment.h"
#include "game/tutorial/BuyRoomsTutorial.h"
#include "game/upgrades/Attendent.h"
#include "game/upgrades/EquipamentLevel.h"
#include "game/upgrades/UpgradeAttendent.h"
#include "game/upgrades/UpgradeLockers.h"
#include "game/upgrades/UpgradePassive.h"
#include "game/upgrades/UpgradeReception.h"

namespace {

using Kind = GymCatalog::Kind;
using Row = GymCatalog::Row;
using State = GymCatalog::State;

// Puts each parent's name in front while climbing to the root, so a Pad under Rooms under Gym
// reads Gym/Rooms/Pad. Siblings may share a name, which Scan settles with a number.
std::string PathName(const engine::SceneObject& object) {
    std::string name = object.name();
    for (const engine::Transform* up = object.transform().parent(); up != nullptr;
         up = up->parent()) {
        name = up->gameObject().name() + "/" + name;
    }
    return name;
}

bool Shown(const engine::Component& component) {
    return component.isActiveAndEnabled() && !component.gameObject().destroying();
}

// A pad with no box collider counts as off, the same as one whose collider is disabled. The room
// readers can take an off volume as a sign of purchase, so this answer may decide complete as well
// as offered.
bool VolumeOn(const engine::Component& pad) {
    const engine::BoxCollider* volume = pad.GetComponent<engine::BoxCollider>();
    return volume != nullptr && volume->enabled();
}

// A leveled row: `complete` once the counter reaches its maximum.
void ReadRow(State* state, int level, int maximum, int price,
             const engine::Ref<engine::Button>& button,
             const engine::Ref<engine::SceneObject>& panel) {
    state->level = level;
    state->lastLevel = maximum;
    // With a maximum of 5, level 4 is incomplete and level 5 is complete; a counter above the
    // maximum counts as complete too.
    state->complete = level >= maximum;
    state->price = price;
    state->button = button.get();
    state->panel = panel.get();
}

// Picks the saved counter that covers this pad and compares it with the pad's index. One counter
// serves a whole kind: at 2, the pads with index 1 and 2 are bought and index 3 is not. A pad of
// no kind has no key and is judged by its volume, bought once its level is reached and the volume
// is off.
void ReadRoom(const BuyRooms& pad, const engine::PreferenceStore& prefs, State* state) {
    static const std::pair<const char*, bool BuyRooms::*> kCounters[] = {
        {SavedKeys::kIsLocker, &BuyRooms::isLocker},
        {SavedKeys::kIsGrocery, &BuyRooms::isGrocery},
        {SavedKeys::kIsGym, &BuyRooms::isGym},
    };
    const char* key = nullptr;
    // Reception is settled before the table, with one counter for each side; the null test in the
    // loop then keeps the first key found.
    if (pad.isReception) {
        key = pad.leftSide ? SavedKeys::kLeftSide : SavedKeys::kRightSide;
    }
    for (const auto& [counter, flag] : kCounters) {
        if (key == nullptr && pad.*flag) {
            key = counter;
        }
    }
    // A restored pad may get its volume back at its level gate, so the saved counter is
    // what says a pad of a kind is bought.
    state->complete =
        key != nullptr ? prefs.GetInt(key) >= pad.index : pad.reachedLevelTobuy && !VolumeOn(pad);
    state->level = state->complete ? 1 : 0;
    state->price = pad.currentPrice;
    state->offered = Shown(pad) && pad.reachedLevelTobuy && VolumeOn(pad) && !state->complete;
}

void ReadTutorialRoom(const BuyRoomsTutorial& pad, const engine::PreferenceStore& prefs,
                      State* state) {
    // A finished tutorial marks every tutorial pad complete, whatever its volume says. Until then
    // a pad counts as bought when its volume is off.
    state->complete = prefs.GetInt(SavedKeys::kTutorialDone) == 1 || !VolumeOn(pad);
    state->level = state->complete ? 1 : 0;
    state->price = pad.currentPrice;
    state->offered = Shown(pad) && !state->complete;
}

// Takes the centre of the first active trigger on a child object. Triggers on the machine's own
// object are passed over, and the machine's own volume is the fallback when no child qualifies.
glm::vec3 GroceryStandPoint(const GroceryMachine& machine) {
    for (const GroceryTriggerAUX* aux :
         machine.gameObject().GetComponentsInChildren<GroceryTriggerAUX>()) {
        if (aux->isActiveAndEnabled() && &aux->gameObject() != &machine.gameObject()) {
            return VolumeCentre(aux->gameObject());
        }
    }
    return VolumeCentre(machine.gameObject());
}

Attendent* AttendantOf(const UpgradeAttendent& pad) {
    engine::SceneObject* character = pad.attendentPrefab.get();
    return character != nullptr ? character->GetComponent<Attendent>() : nullptr;
}

// Being hired is the character object's own active flag, not a counter. Hidden parents do not
// matter, so an attendant in a hidden room still counts as hired.
bool Hired(const UpgradeAttendent& pad) {
    const engine::SceneObject* character = pad.attendentPrefab.get();
    return character != nullptr && character->activeSelf();
}

// Fills the state for one row of an upgrade pad. The static casts are unchecked and rely on Scan
// having paired the row with the component type it found, so a new row needs its entry there and
// its case here to agree. Cases that break get offered from the last line.
void ReadUpgradeRow(Row row, const engine::Component& seller, State* state) {
    switch (row) {
        case Row::EquipmentSpeed: {
            const auto& pad = static_cast<const EquipamentLevel&>(seller);
            ReadRow(state, pad.qtdSpeed, pad.qtdMaxOfSpeed, pad.speedPrice, pad.speedButton,
                    pad.upgradeuiPanel);
            break;
        }
        case Row::EquipmentMoney: {
            const auto& pad = static_cast<const EquipamentLevel&>(seller);
            ReadRow(state, pad.qtdMoreMoney, pad.qtdMaxOfMM, pad.moreMoneyPrice, pad.mmButton,
                    pad.upgradeuiPanel);
            break;
        }
        case Row::ReceptionSpeed: {
            const auto& pad = static_cast<const UpgradeReception&>(seller);
            ReadRow(state, pad.qtdSpeed, pad.qtdMaxOfSpeed, pad.speedPrice, pad.speedButton,
                    pad.uiUpgrade);
            break;
        }
        case Row::ReceptionDesks: {
            const auto& pad = static_cast<const UpgradeReception&>(seller);
            ReadRow(state, pad.qtdReceptions, pad.qtdMaxOfReceptions, pad.capacityPrice,
                    pad.moreReceptionsButton, pad.uiUpgrade);
            break;
        }
        case Row::ReceptionQueue: {
            const auto& pad = static_cast<const UpgradeReception&>(seller);
            ReadRow(state, pad.qtdCapacityQueue, pad.qtdMaxCapacityQueue, pad.queueCapacityPrice,
                    pad.moreQueueButton, pad.uiUpgrade);
            break;
        }
        case Row::LockerSpeed: {
            const auto& pad = static_cast<const UpgradeLockers&>(seller);
            ReadRow(state, pad.qtdSpeed, pad.qtdMaxOfSpeed, pad.speedPrice, pad.speedButton,
                    pad.uiUpgrade);
            break;
        }
        case Row::LockerCapacity: {
            const auto& pad = static_cast<const UpgradeLockers&>(seller);
            ReadRow(state, pad.qtdLockers, pad.qtdMaxOfLockers, pad.capacityPrice,
                    pad.moreLockerButton, pad.uiUpgrade);
            break;
        }
        case Row::Drink: {
            // The drink row counts from 1 and is complete only past its maximum.
            const auto& pad = static_cast<const UpgradePassive&>(seller);
            const engine::SceneObject* balls = pad.uiUpgradeBallsDrink.get();
            // With a maximum of 3, a counter of 1 means nothing bought, 3 means two bought and one
            // left, and 4 means level 3 and complete.
            state->level = pad.qtdDrink - 1;
            state->lastLevel = pad.qtdMaxOfDrink;
            state->complete = pad.qtdDrink > pad.qtdMaxOfDrink;
            state->price = pad.drinkPrice;
            state->button =
                balls != nullptr ? balls->GetComponentInParent<engine::Button>() : nullptr;
            state->panel = pad.uiUpgrade.get();
            break;
        }
        case Row::AttendantSpeed:
        case Row::AttendantCapacity: {
            const auto& pad = static_cast<const UpgradeAttendent&>(seller);
            const Attendent* attendant = AttendantOf(pad);
            if (attendant == nullptr) {
                // Read has already set exists, so it is taken back here; Levels then lists the row
                // as -1.
                state->exists = false;
                return;
            }
            if (row == Row::AttendantSpeed) {
                ReadRow(state, attendant->qtdSpeed, attendant->qtdMaxOfSpeed, attendant->speedPrice,
                        attendant->speedButton, pad.uiUpgrade);
            } else {
                ReadRow(state, attendant->qtdCapacity, attendant->qtdMaxOfCapacity,
                        attendant->capacityPrice, attendant->capacityButton, pad.uiUpgrade);
            }
            // These rows also need the attendant to be hired, so they return before the shared
            // rule at the end of the function.
            state->offered = Shown(pad) && Hired(pad) && !state->complete;
            return;
        }
        case Row::None:
            break;
    }
    state->offered = Shown(seller) && !state->complete;
}

}  // namespace

void GymCatalog::Add(std::string name, Kind kind, Row row, engine::Component* seller) {
    Item item;
    item.name = std::move(name);
    item.kind = kind;
    item.row = row;
    item.seller.reset(seller);
    items_.push_back(std::move(item));
}

// Rebuilds the whole list, so item pointers and indexes kept from an earlier scan no longer hold.
// Sellers are listed whether or not they are active; Read decides later what is on offer.
void GymCatalog::Scan(const engine::World& world) {
    items_.clear();
    std::map<std::string, int> seen;
    for (const auto& object : world.objects()) {
        if (object->destroying()) {
            continue;
        }
        std::string path = PathName(*object);
        // Objects of one name under one parent are told apart by their order.
        const int copies = seen[path]++;
        // The number held here is the count before this object: the first Pad has 0 and keeps its
        // plain path, the second has 1 and becomes "Pad #2". Objects that sell nothing are counted
        // too.
        if (copies > 0) {
            path += " #" + std::to_string(copies + 1);
        }
        for (const auto& owned : object->components()) {
            engine::Component* component = owned.get();
            // The first matching type ends the chain, so a component lands in one branch only,
            // while an object with several sellers adds items for each. Items made from one
            // upgrade pad share its seller and differ in name and row.
            if (dynamic_cast<BuyRoomsTutorial*>(component) != nullptr) {
                Add(path, Kind::TutorialRoom, Row::None, component);
            } else if (dynamic_cast<BuyRooms*>(component) != nullptr) {
                Add(path, Kind::Room, Row::None, component);
            } else if (dynamic_cast<GymEquipment*>(component) != nullptr) {
                Add(path, Kind::Equipment, Row::None, component);
            } else if (dynamic_cast<GroceryMachine*>(component) != nullptr) {
                Add(path, Kind::Grocery, Row::None, component);
            } else if (dynamic_cast<EquipamentLevel*>(component) != nullptr) {
                Add(path + ": speed", Kind::UpgradeRow, Row::EquipmentSpeed, component);
                Add(path + ": more money", Kind::UpgradeRow, Row::EquipmentMoney, component);
            } else if (dynamic_cast<UpgradeReception*>(component) != nullptr) {
                Add(path + ": desk speed", Kind::UpgradeRow, Row::ReceptionSpeed, component);
                Add(path + ": more desks", Kind::UpgradeRow, Row::ReceptionDesks, component);
                Add(path + ": longer queue", Kind::UpgradeRow, Row::ReceptionQueue, component);
            } else if (dynamic_cast<UpgradeLockers*>(component) != nullptr) {
                Add(path + ": locker speed", Kind::UpgradeRow, Row::LockerSpeed, component);
                Add(path + ": more lockers", Kind::UpgradeRow, Row::LockerCapacity, component);
            } else if (dynamic_cast<UpgradePassive*>(component) != nullptr) {
                Add(path + ": drink", Kind::UpgradeRow, Row::Drink, component);
            } else if (dynamic_cast<UpgradeAttendent*>(component) != nullptr) {
                Add(path + ": hire", Kind::Hire, Row::None, component);
                Add(path + ": attendant speed", Kind::UpgradeRow, Row::AttendantSpeed, component);
                Add(path + ": attendant capacity", Kind::UpgradeRow, Row::AttendantCapacity,
                    component);
            }
        }
    }
}

GymCatalog::State GymCatalog::Read(const Item& item, const engine::PreferenceStore& prefs) const {
    State state;
    const engine::Component* seller = item.seller.get();
    // A vanished seller gets the default state, with exists and offered both false and no button
    // or panel.
    if (seller == nullptr || seller->gameObject().destroying()) {
        return state;
    }
    state.exists = true;
    state.standAt = item.standAt.Of(seller->gameObject());
    switch (item.kind) {
        case Kind::Room:
            ReadRoom(static_cast<const BuyRooms&>(*seller), prefs, &state);
            break;
        case Kind::TutorialRoom:
            ReadTutorialRoom(static_cast<const BuyRoomsTutorial&>(*seller), prefs, &state);
            break;
        case Kind::Equipment: {
            const auto& equipment = static_cast<const GymEquipment&>(*seller);
            state.complete = equipment.isPurchased;
            state.level = state.complete ? 1 : 0;
            state.price = equipment.currentPrice;
            state.offered = Shown(equipment) && !state.complete;
            break;
        }
        case Kind::Grocery: {
            const auto& machine = static_cast<const GroceryMachine&>(*seller);
            state.complete = machine.isPurchased;
            state.level = state.complete ? 1 : 0;
            state.price = machine.currentPrice;
            state.offered = Shown(machine) && machine.reachedLevelTobuy && !state.complete;
            // Replaces the remembered centre set above, because the trigger to stand on may belong
            // to a child object.
            state.standAt = GroceryStandPoint(machine);
            break;
        }
        case Kind::Hire: {
            const auto& pad = static_cast<const UpgradeAttendent&>(*seller);
            state.complete = Hired(pad);
            state.level = state.complete ? 1 : 0;
            state.price = pad.attendentPrice;
            state.button = pad.attendentButton.get();
            state.panel = pad.uiUpgrade.get();
            state.offered = Shown(pad) && pad.playerReachedLevel && !state.complete;
            break;
        }
        case Kind::UpgradeRow:
            ReadUpgradeRow(item.row, *seller, &state);
            break;
    }
    return state;
}

// Decided by kind and row alone, so it can be asked even after the seller is gone.
bool GymCatalog::Saved(const Item& item) {
    return item.kind != Kind::TutorialRoom && item.row != Row::Drink;
}

// Gives one entry per item in list order, so two results taken without a scan in between line up
// index by index. Level 0 already means present but not bought, hence -1 for a missing seller.
std::vector<std::pair<std::string, int>> GymCatalog::Levels(
    const engine::PreferenceStore& prefs) const {
    std::vector<std::pair<std::string, int>> levels;
    levels.reserve(items_.size());
    for (const Item& item : items_) {
        const State state = Read(item, prefs);
        levels.emplace_back(item.name, state.exists ? state.level : -1);
    }
    return levels;
}
