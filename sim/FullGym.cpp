/*
 * Turns a freshly opened session into a fully bought, crowded gym by going through the gym scene
 * twice. The first time it plays from boot until the gym opens, reads indexes and limits off the
 * live components and writes them into the save; then it loads the scene again, so that it starts
 * from that save. After a warm-up the street spawners are switched off and walkers and bills are
 * added. Frames have a fixed length, and random offsets come from the world's own generator.
 */
#include "sim/FullGym.h"

#include <glm/vec3.hpp>

#include "engine/data/SceneLibrary.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "game/boosts/PropManager.h"
#include "game/core/SavedKeys.h"
#include "game/people/Generator_Enemie.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/stations/BuyRooms.h"
#include "game/stations/GroceryMachine.h"
#include "game/stations/GymEquipment.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"
#include "game/upgrades/UpgradeLockers.h"
#include "game/upgrades/UpgradeReception.h"
#include "sim/GameSession.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kWarmUpSeconds = 60.0;

// The save of a gym with everything bought: every room counter at its last pad, every
// station's marker, the hired attendant, every desk and locker row at its maximum.
void BuyEverything(engine::World& world, engine::PreferenceStore& store) {
    store.SetInt(SavedKeys::kTutorialDone, 1);
    store.SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
    store.SetString(SavedKeys::kBuyedAttendent, SavedKeys::kBuyedAttendentMarker);
    store.SetInt(SavedKeys::kLevel, 7);
    for (const auto& object : world.objects()) {
        for (const auto& owned : object->components()) {
            const engine::Component* component = owned.get();
            if (const auto* pad = dynamic_cast<const BuyRooms*>(component)) {
                // A pad counts for one room only, tested in the order reception, locker, grocery,
                // gym; a pad with none of these flags gets no key and leaves the save alone.
                const char* key = pad->isReception ? (pad->leftSide ? SavedKeys::kLeftSide
                                                                    : SavedKeys::kRightSide)
                                  : pad->isLocker  ? SavedKeys::kIsLocker
                                  : pad->isGrocery ? SavedKeys::kIsGrocery
                                  : pad->isGym     ? SavedKeys::kIsGym
                                                   : nullptr;
                // Pads that share a key may turn up in any order, so only a larger index is
                // written: from 0, pads 2, 5 and 3 leave the counter at 5.
                if (key != nullptr && store.GetInt(key) < pad->index) {
                    store.SetInt(key, pad->index);
                }
            } else if (const auto* equipment = dynamic_cast<const GymEquipment*>(component)) {
                store.SetString(SavedKeys::IndexedKey(equipment->purchasedPref, equipment->index),
                                SavedKeys::kGymEquipmentMarker);
            } else if (const auto* machine = dynamic_cast<const GroceryMachine*>(component)) {
                store.SetString(
                    SavedKeys::IndexedKey(SavedKeys::kGroceryPrefix, machine->indexGrocery),
                    SavedKeys::kGroceryMarker);
            } else if (const auto* desk = dynamic_cast<const ReceptionDesk*>(component)) {
                store.SetString(
                    SavedKeys::IndexedKey(SavedKeys::kReceptionPrefix, desk->indexReception),
                    SavedKeys::kReceptionMarker);
            } else if (const auto* locker = dynamic_cast<const Locker*>(component)) {
                store.SetString(
                    SavedKeys::IndexedKey(SavedKeys::kLockerPrefix, locker->indexLocker),
                    SavedKeys::kLockerMarker);
            } else if (const auto* reception = dynamic_cast<const UpgradeReception*>(component)) {
                // What is stored is the distance to the maximum, not the maximum itself: a limit
                // of 4 with 1 present gives 3.
                store.SetInt(SavedKeys::IndexedKey(SavedKeys::kReceptionCapacityPrefix,
                                                   reception->indexReceptionButton),
                             reception->qtdMaxOfReceptions - reception->qtdReceptions);
            } else if (const auto* lockers = dynamic_cast<const UpgradeLockers*>(component)) {
                store.SetInt(SavedKeys::IndexedKey(SavedKeys::kLockerCapacityPrefix,
                                                   lockers->indexLockerButton),
                             lockers->qtdMaxOfLockers - lockers->qtdLockers);
            }
        }
    }
}

int People() {
    const PeopleManager* manager = PeopleManager::Instance();
    return manager != nullptr ? static_cast<int>(manager->peoples.size()) : 0;
}

// Walkers from the person template, spread along the street and heading for its far ends
// (a walk of half a minute or more), until the gym holds `people` people in all.
void AddWalkers(engine::World& world, const engine::SceneLibrary& library, int people) {
    const engine::PrefabRef person = library.FindTemplate("person");
    const auto spawners = world.FindObjectsOfType<Generator_Enemie>();
    if (!person || spawners.empty()) {
        return;
    }
    // Nothing here ensures that a copy joins the people list, so the loop also ends after twice
    // the wanted number of tries: 160 for 80 people. The spawners take turns.
    for (int i = 0; People() < people && i < people * 2; ++i) {
        Generator_Enemie* spawner = spawners[static_cast<size_t>(i) % spawners.size()];
        const glm::vec3 from = spawner->transform().position();
        // One draw a statement: compilers order a call's arguments differently.
        const float across = world.random().Range(-6.0f, 6.0f);
        const float along = world.random().Range(-1.5f, 1.5f);
        const glm::vec3 at(from.x + across, 0.0f, from.z + along);
        engine::SceneObject* copy = person->Instantiate(world, at, spawner->transform().rotation());
        if (auto* walker = copy->GetComponent<PeopleBasics>()) {
            walker->myGen.reset(spawner);
        }
        // The world runs between two walkers, before the loop condition counts the people again;
        // earlier walkers also get a head start this way.
        world.Frame(kFrame);
    }
}

// Bills stacked at bought equipment, as clients leave them, until there are `bills`: spread
// over every station, or all on the first one's pile.
void AddBills(engine::World& world, const engine::SceneLibrary& library, int bills, bool onePile) {
    const engine::PrefabRef bill = library.FindTemplate("bill");
    auto equipment = world.FindObjectsOfType<GymEquipment>();
    PropManager* props = PropManager::instance();
    if (!bill || equipment.empty()) {
        return;
    }
    // With the list cut to one station, the modulo below sends every bill there. The check above
    // for an empty list keeps begin() + 1 valid.
    if (onePile) {
        equipment.erase(equipment.begin() + 1, equipment.end());
    }
    for (int i = 0; i < bills; ++i) {
        const GymEquipment* station = equipment[static_cast<size_t>(i) % equipment.size()];
        const engine::SceneObject* point = station->moneySpawnPoint.get();
        glm::vec3 at =
            point != nullptr ? point->transform().position() : station->transform().position();
        // The height grows by one layer after each round of the stations: with 10 stations, bills
        // 0 to 9 lie at the base and bill 10 starts the second layer at the first station. With
        // one station each bill is a layer of its own.
        at.y += 0.12f * static_cast<float>(i / static_cast<int>(equipment.size()));
        engine::SceneObject* copy = bill->Instantiate(world, at, glm::quat(1, 0, 0, 0));
        if (props != nullptr) {
            props->AddMoney(copy);
        }
    }
}

}  // namespace

// The gym has to be open before anything is bought, because BuyEverything finds the pads, stations
// and upgrades by walking the world's objects.
bool SaveFinishedGym(GameSession& session, std::string* error) {
    engine::World& world = session.world();
    if (!ReachGym(world)) {
        *error = "the gym scene does not open";
        return false;
    }
    BuyEverything(world, session.store());
    session.store().Flush();
    return true;
}

bool BuildFullGym(GameSession& session, const FullGymOptions& options, std::string* error) {
    if (!SaveFinishedGym(session, error)) {
        return false;
    }
    engine::World& world = session.world();
    if (!world.LoadScene(kGymSceneIndex, error)) {
        return false;
    }
    // The end is fixed once on the game's clock, so the warm-up lasts 60 seconds of game time
    // however long the frames take to compute.
    for (double end = world.time().time + kWarmUpSeconds; world.time().time < end;) {
        world.Frame(kFrame);
    }
    // The street spawners stop, so the crowd is the one set up here.
    for (Generator_Enemie* spawner : world.FindObjectsOfType<Generator_Enemie>()) {
        spawner->SetEnabled(false);
    }
    AddWalkers(world, session.library(), options.people);
    AddBills(world, session.library(), options.bills, false);
    AddBills(world, session.library(), options.pile, true);
    world.Frame(kFrame);
    return true;
}

// Gives the boot scene at most 600 frames, 10 seconds of 1/60 s steps, to hand over to the gym.
// Plays none when the gym is already the active scene.
bool ReachGym(engine::World& world) {
    for (int frame = 0; frame < 600 && world.activeSceneIndex() != kGymSceneIndex; ++frame) {
        world.Frame(kFrame);
    }
    return world.activeSceneIndex() == kGymSceneIndex;
}
