#include "sim/PurchaseLog.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace {

// The level to count for an item whose seller is found gone at the next look. An upgrade
// pad removes itself in the frame its last level is bought, so a row that vanishes has
// reached its last level; anything else keeps the level it had.
int LevelIfGone(const GymCatalog::Item& item, const GymCatalog::State& state, int reached) {
    return state.exists && item.kind == GymCatalog::Kind::UpgradeRow ? state.lastLevel : reached;
}

}  // namespace

void PurchaseLog::Update(engine::World& world, double now) {
    if (!scanned_ || world.sceneGeneration() != generation_) {
        generation_ = world.sceneGeneration();
        catalog_.Scan(world);
        scanned_ = true;
        baselineTaken_ = false;
        return;
    }
    const auto& items = catalog_.items();
    if (!baselineTaken_) {
        // The scan came right after the load; the restored levels are in place only once
        // the scene's start steps have run.
        levels_.clear();
        lastLevels_.clear();
        for (const GymCatalog::Item& item : items) {
            const GymCatalog::State state = catalog_.Read(item, world.prefs());
            levels_.push_back(state.level);
            lastLevels_.push_back(LevelIfGone(item, state, state.level));
        }
        baselineTaken_ = true;
        return;
    }
    bool allBought = !items.empty();
    for (size_t i = 0; i < items.size(); ++i) {
        const GymCatalog::State state = catalog_.Read(items[i], world.prefs());
        const bool leveled = items[i].kind == GymCatalog::Kind::UpgradeRow;
        const int level = state.exists ? state.level : lastLevels_[i];
        for (int bought = levels_[i] + 1; bought <= level; ++bought) {
            purchases_.emplace_back(
                leveled ? items[i].name + " level " + std::to_string(bought) : items[i].name, now);
        }
        levels_[i] = std::max(levels_[i], level);
        lastLevels_[i] = LevelIfGone(items[i], state, levels_[i]);
        allBought = allBought && (!state.exists || state.complete);
    }
    if (allBought && allBoughtAt_ < 0.0) {
        allBoughtAt_ = now;
    } else if (!allBought) {
        allBoughtAt_ = -1.0;
    }
}

std::vector<std::string> PurchaseLog::Remaining(engine::World& world) const {
    std::vector<std::string> left;
    for (const GymCatalog::Item& item : catalog_.items()) {
        const GymCatalog::State state = catalog_.Read(item, world.prefs());
        if (state.exists && !state.complete) {
            left.push_back(item.name);
        }
    }
    return left;
}
