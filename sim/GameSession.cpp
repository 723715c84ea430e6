#include "sim/GameSession.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/WallClock.h"
#include "engine/ads/AdServiceSlot.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/prefs/SqliteStore.h"
#include "game/core/SavedKeys.h"
#include "game/offline/AwayEarnings.h"
#include "sim/CommitJournal.h"

const char* const GameSession::kSceneFiles[] = {"boot.json", "gym.json"};

namespace {
constexpr double kSecondsPerMinute = 60.0;
}  // namespace

GameSession::GameSession(SessionOptions options) : options_(std::move(options)) {}

GameSession::~GameSession() {
    world_.reset();
    if (store_) {
        store_->Flush();
    }
}

bool GameSession::Open(std::string* error, std::unique_ptr<engine::PreferenceStore> store) {
    const std::string directory = options_.scenesDirectory.empty()
                                      ? std::string(PUMPWICK_SOURCE_DIR) + "/scenes"
                                      : options_.scenesDirectory;
    std::vector<std::string> errors;
    const std::vector<std::string> files(std::begin(kSceneFiles), std::end(kSceneFiles));
    if (!library_.LoadDirectory(directory, files, &errors)) {
        for (const std::string& line : errors) {
            *error += line + "\n";
        }
        return false;
    }
    if (store) {
        store_ = std::move(store);
    } else if (!OpenStore(error)) {
        return false;
    }
    engine::World::Options worldOptions;
    worldOptions.seed = options_.seed;
    worldOptions.prefs = store_.get();
    world_ = std::make_unique<engine::World>(worldOptions);
    world_->GetService<engine::AdServiceSlot>().local().SetPolicy(options_.ads);
    world_->SetSceneSource(&library_);
    SetClock();
    std::string loadError;
    if (!world_->LoadScene(0, &loadError)) {
        *error = loadError;
        return false;
    }
    return true;
}

bool GameSession::OpenStore(std::string* error) {
    if (options_.fresh && options_.savePath.empty()) {
        store_ = std::make_unique<engine::MemoryStore>();
    } else {
        const std::string path =
            options_.savePath.empty() ? engine::DefaultSavePath() : options_.savePath;
        if (options_.fresh) {
            std::error_code ignored;
            for (const char* suffix : {"", "-wal", "-shm"}) {
                std::filesystem::remove(path + suffix, ignored);
            }
        }
        store_ = engine::SqliteStore::Open(path);
        if (!store_) {
            *error = "the save " + path + " cannot be opened\n";
            return false;
        }
    }
    if (!options_.commitLogPath.empty()) {
        std::string why;
        store_ = CommitJournal::Open(std::move(store_), options_.commitLogPath, &why);
        if (!store_) {
            *error = why + "\n";
            return false;
        }
    }
    return true;
}

void GameSession::SetClock() {
    if (!options_.ownClock) {
        return;
    }
    // A fresh save has no last frame: its clock starts at the epoch.
    int64_t lastFrame = 0;
    if (!AwayEarnings::ParseSeconds(store_->GetString(SavedKeys::kLastFrameClock), &lastFrame)) {
        lastFrame = 0;
    }
    // Bad save data must not overflow the sum below.
    lastFrame = std::clamp<int64_t>(lastFrame, 0, int64_t{1} << 50);
    const auto away = static_cast<int64_t>(std::llround(options_.awayMinutes * kSecondsPerMinute));
    world_->GetService<engine::WallClock>().Set(lastFrame + away);
}

std::unique_ptr<engine::PreferenceStore> GameSession::Close() {
    world_.reset();
    if (store_) {
        store_->Flush();
    }
    return std::move(store_);
}
