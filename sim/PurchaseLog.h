#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/guide/GymCatalog.h"

namespace engine {
class World;
}

// Watches what the gym sells and notes each purchase with its time: a pad or station
// turning bought, an upgrade row gaining a level. A scene load starts a new watch.
class PurchaseLog {
public:
    // Looks again, after a frame (a few times a second is plenty; purchases take
    // seconds). The first look after a scene load only notes what the save restored.
    void Update(engine::World& world, double now);

    const std::vector<std::pair<std::string, double>>& purchases() const { return purchases_; }
    // When the last item on sale was bought; negative while something is left.
    double allBoughtAt() const { return allBoughtAt_; }
    // What is still for sale (or not yet reachable), by name.
    std::vector<std::string> Remaining(engine::World& world) const;

private:
    GymCatalog catalog_;
    uint64_t generation_ = 0;
    bool scanned_ = false;
    bool baselineTaken_ = false;
    std::vector<int> levels_;
    std::vector<int> lastLevels_;  // what each item counts as if its seller is gone
    std::vector<std::pair<std::string, double>> purchases_;
    double allBoughtAt_ = -1.0;
};
