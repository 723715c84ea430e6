#pragma once

#include <string>

class GameSession;

namespace engine {
class World;
}

// The scene of the gym itself (the boot scene is 0).
constexpr int kGymSceneIndex = 1;

// The gym at its busiest, the scene the frame budgets are measured on: every room and
// station bought, the attendant hired, desks and lockers at their maximum, a minute of
// play, then the street spawners stopped and `people` people and `bills` bills in all,
// and `pile` bills more heaped on one pile at the first station, as an idle player leaves.
struct FullGymOptions {
    int people = 80;
    int bills = 300;
    int pile = 0;
};

// On a freshly opened session; false with the reason in *error.
bool BuildFullGym(GameSession& session, const FullGymOptions& options, std::string* error);

// Writes into the session's save a gym with everything bought (every room, station and
// desk and locker row, the attendant, the top level), so that the next start on that save
// opens the finished gym; false with the reason in *error.
bool SaveFinishedGym(GameSession& session, std::string* error);

// Plays frames from the boot scene until the gym is open; false when it does not open.
bool ReachGym(engine::World& world);
