#include "sim/PurchaseLog.h"

#include <algorithm>

#include "engine/scene/World.h"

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
        for (const GymCatalog::Item& item : items) {
            levels_.push_back(catalog_.Read(item, world.prefs()).level);
        }
        baselineTaken_ = true;
        return;
    }
    bool allBought = !items.empty();
    for (size_t i = 0; i < items.size(); ++i) {
        const GymCatalog::State state = catalog_.Read(items[i], world.prefs());
        if (!state.exists) {
            continue;
        }
        allBought = allBought && state.complete;
        for (int level = levels_[i] + 1; level <= state.level; ++level) {
            const bool leveled = items[i].kind == GymCatalog::Kind::UpgradeRow;
            purchases_.emplace_back(
                leveled ? items[i].name + " level " + std::to_string(level) : items[i].name, now);
        }
        levels_[i] = std::max(levels_[i], state.level);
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
