/*
 * Watches a running game for two kinds of deadlock: people who walk without getting anywhere and
 * stations whose holder has disappeared. Scan records the stations of a scene, and Check, called
 * repeatedly with the current time in seconds, compares what it sees with the timers kept from
 * earlier calls. Stations are checked first because that pass also notes who is at one, and the
 * people pass excuses them. A timer starts over once its condition clears, so only an unbroken
 * spell of kLimitSeconds is reported.
 */
#include "sim/InvariantWatch.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/GroundDistance.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/World.h"
#include "game/people/Client.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/stations/GroceryMachine.h"
#include "game/stations/GymEquipment.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"

namespace {

using engine::DistanceXZ;

// Who holds a station, and whether the station counts itself in use.
struct Hold {
    // The station's own flag, kept apart from the holders because the check looks for the case
    // where it is set and both pointers are null.
    bool inUse = false;
    const PeopleBasics* person = nullptr;
    const Client* client = nullptr;
};

// The station types are tried one by one, each with its own fields. Only gym equipment also has a
// claiming client, which can hold it while people is null.
Hold HoldOf(const engine::Component& station) {
    Hold hold;
    if (const auto* desk = dynamic_cast<const ReceptionDesk*>(&station)) {
        hold.inUse = desk->_inUse;
        hold.person = desk->people.get();
    } else if (const auto* locker = dynamic_cast<const Locker*>(&station)) {
        hold.inUse = locker->inUse;
        hold.person = locker->people.get();
    } else if (const auto* machine = dynamic_cast<const GroceryMachine*>(&station)) {
        hold.inUse = machine->inUse;
        hold.person = machine->people.get();
    } else if (const auto* equipment = dynamic_cast<const GymEquipment*>(&station)) {
        hold.inUse = equipment->inUse;
        hold.person = equipment->people.get();
        hold.client = equipment->claimedBy.get();
    }
    return hold;
}

// Heading somewhere it has not reached: a follower halted beside its leader is not.
bool Walking(const PeopleBasics& person) {
    // The margin keeps someone who has practically arrived from counting as stuck: with a stopping
    // distance of 2, more than 2.5 units must remain.
    const engine::NavMeshAgent* agent = person.agent.get();
    return agent != nullptr && agent->isActiveAndEnabled() && agent->hasPath() &&
           !agent->isStopped() &&
           agent->remainingDistance() > agent->stoppingDistance + InvariantWatch::kMinimumProgress;
}

std::string Where(const glm::vec3& p) {
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << '(' << p.x << ", " << p.z << ')';
    return text.str();
}

}  // namespace

// Clearing the lists also drops timers and reported marks, so a break that persists can be
// reported again after a new scan. The peopleStuck_ total is kept.
void InvariantWatch::Scan(const engine::World& world) {
    stations_.clear();
    walkers_.clear();
    for (const auto& object : world.objects()) {
        for (const auto& owned : object->components()) {
            const engine::Component* component = owned.get();
            if (dynamic_cast<const ReceptionDesk*>(component) != nullptr ||
                dynamic_cast<const Locker*>(component) != nullptr ||
                dynamic_cast<const GroceryMachine*>(component) != nullptr ||
                dynamic_cast<const GymEquipment*>(component) != nullptr) {
                Station station;
                station.station.reset(const_cast<engine::Component*>(component));
                stations_.push_back(std::move(station));
            }
        }
    }
}

// The order matters: CheckStations refills atStations_, which CheckPeople reads through AtStation.
// Swapped, people would be judged by the stations' holders of the previous call.
void InvariantWatch::Check(double now, std::vector<std::string>* breaks) {
    CheckStations(now, breaks);
    CheckPeople(now, breaks);
}

void InvariantWatch::CheckStations(double now, std::vector<std::string>* breaks) {
    atStations_.clear();
    for (Station& entry : stations_) {
        const engine::Component* station = entry.station.get();
        if (station == nullptr) {
            continue;
        }
        const Hold hold = HoldOf(*station);
        if (hold.person != nullptr) {
            atStations_.push_back(hold.person);
        }
        // A released station forgets its past client, so a later hold has to show a client again
        // before it can count as abandoned.
        if (!hold.inUse) {
            entry.heldByKnownClient = false;
            entry.vanishedSince = -1.0;
            continue;
        }
        if (hold.person != nullptr || hold.client != nullptr) {
            entry.heldByKnownClient = true;
            entry.vanishedSince = -1.0;
            continue;
        }
        // In use with nobody: only a hold whose client was seen and has since gone counts
        // (a desk may wait unused, by design, until the locker room is bought).
        if (!entry.heldByKnownClient) {
            continue;
        }
        // A negative value means no timer is running, so now must not be negative. If the client
        // is first missed at 30 s, the report comes at the first check from 150 s on.
        if (entry.vanishedSince < 0.0) {
            entry.vanishedSince = now;
        }
        // The reported mark isn't cleared when the station is freed, so it gives at most one line
        // per scan.
        if (!entry.reported && now - entry.vanishedSince >= kLimitSeconds) {
            entry.reported = true;
            std::ostringstream line;
            line << "station " << station->gameObject().name() << " at "
                 << Where(station->transform().position()) << " held for " << kLimitSeconds
                 << " s by a client that no longer exists";
            breaks->push_back(line.str());
        }
    }
}

bool InvariantWatch::AtStation(const PeopleBasics* person) const {
    return std::find(atStations_.begin(), atStations_.end(), person) != atStations_.end();
}

void InvariantWatch::CheckPeople(double now, std::vector<std::string>* breaks) {
    gone_.clear();
    for (auto& [key, walker] : walkers_) {
        // The stored reference no longer yields the person once it is gone. The entry must go, or
        // a new person created at the same address would inherit the old anchor and timer. The key
        // itself is only compared, never followed.
        if (walker.person.get() != key) {
            gone_.push_back(key);
        }
    }
    // Erased in a second pass, since erasing the current entry inside the loop above would
    // invalidate its iterator.
    for (const PeopleBasics* key : gone_) {
        walkers_.erase(key);
    }
    PeopleManager* manager = PeopleManager::Instance();
    if (manager == nullptr) {
        return;
    }
    for (const engine::Ref<PeopleBasics>& ref : manager->peoples) {
        PeopleBasics* person = ref.get();
        if (person == nullptr) {
            continue;
        }
        const glm::vec3 at = person->transform().position();
        auto [entry, added] = walkers_.try_emplace(person);
        Walker& walker = entry->second;
        const bool waiting = person->myNumber != 0 || person->qpos != 0 || AtStation(person);
        // Progress is measured from the anchor, not from the last check. Someone moving 0.2 units
        // per check passes the limit on the third and gets a new anchor, while someone jittering
        // within half a unit keeps the old one and the timer runs on.
        if (added || waiting || !Walking(*person) ||
            DistanceXZ(at, walker.anchor) >= kMinimumProgress) {
            walker.person = ref;
            walker.anchor = at;
            walker.since = now;
            continue;
        }
        // Moving on later doesn't clear the mark, so a person adds at most one to peopleStuck_
        // while its entry lasts.
        if (!walker.reported && now - walker.since >= kLimitSeconds) {
            walker.reported = true;
            ++peopleStuck_;
            const engine::NavMeshAgent* agent = person->agent.get();
            std::ostringstream line;
            line << "person " << person->gameObject().name() << " at " << Where(at)
                 << " has not moved " << kMinimumProgress << " units in " << kLimitSeconds
                 << " s on its way to "
                 << (agent != nullptr ? Where(agent->destination()) : std::string("nowhere"))
                 << (person->following ? " (following the avatar)" : "")
                 << (person->followingAttendent ? " (following the attendant)" : "");
            breaks->push_back(line.str());
        }
    }
}
