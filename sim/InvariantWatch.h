#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

namespace engine {
class Component;
class World;
}  // namespace engine

class PeopleBasics;

// The standing checks of a headless run: no person walks in place for two minutes (unless
// it waits in a queue or at a station), and no station stays held by a client that is
// gone. Each break is reported once, as a sentence naming the person or station.
class InvariantWatch {
public:
    static constexpr double kLimitSeconds = 120.0;
    static constexpr float kMinimumProgress = 0.5f;

    // Finds the stations of the world's current scene (hidden rooms included).
    void Scan(const engine::World& world);
    // Looks at everyone and every station; new breaks are appended to *breaks.
    void Check(double now, std::vector<std::string>* breaks);

    int peopleStuck() const { return peopleStuck_; }

private:
    struct Walker {
        engine::Ref<PeopleBasics> person;
        glm::vec3 anchor{0.0f};
        double since = 0.0;
        bool reported = false;
    };
    struct Station {
        engine::Ref<engine::Component> station;
        bool heldByKnownClient = false;
        double vanishedSince = -1.0;
        bool reported = false;
    };

    void CheckPeople(double now, std::vector<std::string>* breaks);
    void CheckStations(double now, std::vector<std::string>* breaks);
    bool AtStation(const PeopleBasics* person) const;

    std::vector<Station> stations_;
    std::unordered_map<const PeopleBasics*, Walker> walkers_;
    std::vector<const PeopleBasics*> atStations_;
    std::vector<const PeopleBasics*> gone_;
    int peopleStuck_ = 0;
};
