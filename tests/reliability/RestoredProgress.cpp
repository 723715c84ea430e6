/*
 * Builds two parallel lists of facts, what a save says and what a running world shows, so that a
 * test can compare them name by name. Collect looks up the wallet and the avatar's level first,
 * then offers the components of each object not being destroyed to Station, which picks the check
 * for its kind. The checks are driven mostly by the save: where a key is missing, most of them add
 * nothing. Values become text on both sides, and something absent from the world gets words that
 * can't equal the saved side.
 */
#include "RestoredProgress.h"

#include <cstdio>
#include <utility>

#include "engine/scene/World.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"
#include "game/player/PlayerLevel.h"
#include "game/stations/BuyRooms.h"
#include "game/stations/GroceryMachine.h"
#include "game/stations/GymEquipment.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"
#include "game/tutorial/BuyRoomsTutorial.h"
#include "game/upgrades/Attendent.h"
#include "game/upgrades/EquipamentLevel.h"
#include "game/upgrades/UpgradeAttendent.h"
#include "game/upgrades/UpgradeLockers.h"
#include "game/upgrades/UpgradeReception.h"

namespace {

// Stands on the saved side of each purchase fact, and on the shown side only if the world agrees.
constexpr char kBought[] = "bought";

class Facts {
public:
    Facts(const engine::World& world, const SavedRows& save) : world_(world), save_(save) {}

    // Moves the collected facts out, so it works once per object.
    ProgressFacts Collect() {
        Wallet();
        Level();
        for (const auto& object : world_.objects()) {
            // An object on its way out is still in the list, but no longer part of what the world
            // shows.
            if (object->destroying()) {
                continue;
            }
            for (const auto& owned : object->components()) {
                Station(*owned);
            }
        }
        return std::move(facts_);
    }

private:
    bool Has(const std::string& key) const { return save_.count(key) != 0; }

    // A missing key and a value of another type both read as 0. Where absence matters, callers ask
    // Has as well.
    int Int(const std::string& key) const {
        const auto found = save_.find(key);
        const int* value = found != save_.end() ? std::get_if<int>(&found->second) : nullptr;
        return value != nullptr ? *value : 0;
    }

    // Stations of one kind may share a key; the later ones are told apart by number.
    void Add(const std::string& name, std::string saved, std::string shown) {
        std::string unique = name;
        // A second "Locker 2" becomes "Locker 2 #2" and a third "Locker 2 #3". Both maps use the
        // same unique name, which keeps the two sides of a fact together.
        for (int copy = 2; facts_.saved.count(unique) != 0; ++copy) {
            unique = name + " #" + std::to_string(copy);
        }
        facts_.saved[unique] = std::move(saved);
        facts_.shown[unique] = std::move(shown);
    }

    void Count(const std::string& key, int shown) {
        Add(key, std::to_string(Int(key)), std::to_string(shown));
    }

    // Until the tutorial is done, every start begins with the scene's starting money, and
    // every part of a price paid so far starts over with it.
    bool KeepsSavedMoney() const {
        // The first key must hold 1, while for the second its mere presence is enough.
        return Int(SavedKeys::kTutorialDone) == 1 || Has(SavedKeys::kDoneTutorialMoney);
    }

    void Wallet() {
        const PlayerMoney* wallet = world_.FindObjectOfType<PlayerMoney>();
        if (wallet == nullptr) {
            // Two different words, so a missing wallet always shows up as a difference.
            Add("wallet", "present", "missing");
            return;
        }
        // Before the tutorial is done the expected amount is the wallet's starting money, even if
        // the save holds another number.
        Add(SavedKeys::kMoney,
            std::to_string(KeepsSavedMoney() ? Int(SavedKeys::kMoney) : wallet->startingMoney),
            std::to_string(wallet->currentMoney));
    }

    // Experience counts only below the top level.
    void Level() {
        const PlayerLevel* avatar = nullptr;
        for (const PlayerLevel* level : world_.FindObjectsOfType<PlayerLevel>()) {
            // Goes through all levels and keeps the last one that belongs to the player.
            avatar = level->isPlayer() ? level : avatar;
        }
        if (avatar == nullptr) {
            Add("avatar's level", "present", "missing");
            return;
        }
        if (Has(SavedKeys::kLevel)) {
            Count(SavedKeys::kLevel, avatar->currentLevel);
        }
        const auto xp = save_.find(SavedKeys::kXP);
        // With no saved level Int gives 0, so the experience is still compared as long as the top
        // level is above 0.
        if (xp != save_.end() && Int(SavedKeys::kLevel) < avatar->maxLevel) {
            Add(SavedKeys::kXP, Describe(xp->second), Describe(avatar->currentXPAmount));
        }
    }

    void Station(const engine::Component& component) {
        // Must come before the BuyRooms test, because a tutorial pad that is also a BuyRooms would
        // otherwise be checked against saved counters.
        if (dynamic_cast<const BuyRoomsTutorial*>(&component) != nullptr) {
            return;  // the tutorial's pads keep nothing
        }
        if (const auto* pad = dynamic_cast<const BuyRooms*>(&component)) {
            Room(*pad);
        } else if (const auto* equipment = dynamic_cast<const GymEquipment*>(&component)) {
            Purchase(*equipment, SavedKeys::IndexedKey(equipment->purchasedPref, equipment->index),
                     equipment->isPurchased, equipment->price, equipment->currentPrice);
        } else if (const auto* machine = dynamic_cast<const GroceryMachine*>(&component)) {
            Purchase(*machine,
                     SavedKeys::IndexedKey(SavedKeys::kGroceryPrefix, machine->indexGrocery),
                     machine->isPurchased, machine->price, machine->currentPrice);
        } else if (const auto* locker = dynamic_cast<const Locker*>(&component)) {
            Marker(SavedKeys::IndexedKey(SavedKeys::kLockerPrefix, locker->indexLocker),
                   locker->gameObject().activeSelf());
        } else if (const auto* desk = dynamic_cast<const ReceptionDesk*>(&component)) {
            // An active desk isn't enough: it must also be marked as bought.
            Marker(SavedKeys::IndexedKey(SavedKeys::kReceptionPrefix, desk->indexReception),
                   desk->startBought && desk->gameObject().activeSelf());
        } else if (const auto* hire = dynamic_cast<const UpgradeAttendent*>(&component)) {
            // The reference may be empty, which counts as not shown.
            const engine::SceneObject* attendant = hire->attendentPrefab.get();
            Marker(SavedKeys::kBuyedAttendent, attendant != nullptr && attendant->activeSelf());
        } else {
            Counters(component);
        }
    }

    // A pad counts as bought once the counter of its kind reaches its index.
    void Room(const BuyRooms& pad) {
        const char* key = nullptr;
        if (pad.isReception) {
            key = pad.leftSide ? SavedKeys::kLeftSide : SavedKeys::kRightSide;
        } else if (pad.isLocker) {
            key = SavedKeys::kIsLocker;
        } else if (pad.isGrocery) {
            key = SavedKeys::kIsGrocery;
        } else if (pad.isGym) {
            key = SavedKeys::kIsGym;
        }
        // A pad with none of the four kinds set has no counter to compare with.
        if (key == nullptr) {
            return;
        }
        const std::string identity = SavedKeys::IndexedKey(key, pad.index);
        const engine::SceneObject* room = pad.roomToUnlock.get();
        const bool shown = room != nullptr && room->activeSelf();
        // With a counter of 2, pads 1 and 2 must show their rooms, while pad 3 is checked for its
        // part payment. Has is needed because a missing counter reads as 0 and would make a pad
        // with index 0 look bought.
        if (Has(key) && Int(key) >= pad.index) {
            Add(identity + " room", kBought, shown ? kBought : "not shown");
            return;
        }
        PaidSoFar(identity, pad.started(), pad.price, pad.currentPrice);
    }

    void Purchase(const engine::Component& station, const std::string& key, bool purchased,
                  int price, int currentPrice) {
        // The key's presence alone means bought, whatever its value; a part payment is looked at
        // only without it.
        if (Has(key)) {
            Add(key, kBought, purchased ? kBought : "not bought");
        } else {
            PaidSoFar(key, station.started(), price, currentPrice);
        }
    }

    void PaidSoFar(const std::string& identity, bool started, int price, int currentPrice) {
        const std::string key = SavedKeys::PaidSoFarKey(identity);
        // Nothing paid, or a key that is absent, gives no fact.
        if (Has(key) && Int(key) > 0) {
            Add(key, KeepsSavedMoney() ? std::to_string(Int(key)) : "0",
                started ? std::to_string(price - currentPrice) : "never started");
        }
    }

    // Works in one direction: a saved key demands a shown object, but an object shown without a
    // key isn't reported.
    void Marker(const std::string& key, bool shown) {
        if (Has(key)) {
            Add(key, kBought, shown ? kBought : "not shown");
        }
    }

    // A pad that never started is only looked at when the save says it was used.
    void Counters(const engine::Component& component) {
        const auto row = [&](const char* prefix, int index, int shown) {
            const std::string key = SavedKeys::IndexedKey(prefix, index);
            // An unstarted pad with 0 in the save is passed over. With 2 in the save it is
            // compared, so levels that were never restored come out as a difference.
            if (component.started() || Int(key) != 0) {
                Count(key, shown);
            }
        };
        if (const auto* pad = dynamic_cast<const EquipamentLevel*>(&component)) {
            row(SavedKeys::kGymSpeedPrefix, pad->indexGymEquipament, pad->qtdSpeed);
            row(SavedKeys::kGymMoneyPrefix, pad->indexGymEquipament, pad->qtdMoreMoney);
        } else if (const auto* pad = dynamic_cast<const UpgradeLockers*>(&component)) {
            row(SavedKeys::kLockerSpeedPrefix, pad->indexLockerButton, pad->qtdSpeed);
            row(SavedKeys::kLockerCapacityPrefix, pad->indexLockerButton, pad->qtdLockers);
        } else if (const auto* pad = dynamic_cast<const UpgradeReception*>(&component)) {
            row(SavedKeys::kReceptionSpeedPrefix, pad->indexReceptionButton, pad->qtdSpeed);
            row(SavedKeys::kReceptionCapacityPrefix, pad->indexReceptionButton, pad->qtdReceptions);
            row(SavedKeys::kReceptionQueuePrefix, pad->indexReceptionButton, pad->qtdCapacityQueue);
        } else if (const auto* attendant = dynamic_cast<const Attendent*>(&component)) {
            // Speed and capacity are taken together: if either was used, both are compared.
            if (attendant->started() || Int(SavedKeys::kAttendentSpeed) != 0 ||
                Int(SavedKeys::kAttendentCapacity) != 0) {
                Count(SavedKeys::kAttendentSpeed, attendant->qtdSpeed);
                Count(SavedKeys::kAttendentCapacity, attendant->qtdCapacity);
            }
        }
    }

    // World and save are held by reference and have to outlive this object, which they do in
    // CompareProgress, where it lives for one expression.
    const engine::World& world_;
    const SavedRows& save_;
    ProgressFacts facts_;
};

}  // namespace

ProgressFacts CompareProgress(const engine::World& world, const SavedRows& save) {
    return Facts(world, save).Collect();
}
