#include "sim/GameSession.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>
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

GameSession::GameSession(SessionOptions options, std::unique_ptr<engine::PreferenceStore> store)
    : options_(std::move(options)), store_(std::move(store)) {}

GameSession::~GameSession() {
    world_.reset();
    if (store_) {
        store_->Flush();
    }
}

// The memory store for a fresh game without a file, otherwise the save file.
bool GameSession::OpenStore(std::string* error) {
    if (options_.fresh && options_.savePath.empty()) {
        store_ = std::make_unique<engine::MemoryStore>();
    } else {
        const std::string path =
            options_.savePath.empty() ? engine::DefaultSavePath() : options_.savePath;
        store_ = engine::SqliteStore::Open(
            path, nullptr, options_.fresh ? engine::OpenMode::Fresh : engine::OpenMode::Keep);
        if (!store_) {
            *error = "the save " + path + " cannot be opened\n";
            return false;
        }
    }
    return true;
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
        // The save of an earlier session, already journalled if it was.
        store_ = std::move(store);
    } else if (!store_) {
        if (!OpenStore(error)) {
            return false;
        }
        if (!options_.commitLogPath.empty()) {
            std::string why;
            store_ = CommitJournal::Open(std::move(store_), options_.commitLogPath, &why);
            if (!store_) {
                *error = why + "\n";
                return false;
            }
        }
    }
    for (const engine::SavedEntry& entry : options_.startingSave) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, int>) {
                    store_->SetInt(entry.key, value);
                } else if constexpr (std::is_same_v<T, float>) {
                    store_->SetFloat(entry.key, value);
                } else {
                    store_->SetString(entry.key, value);
                }
            },
            entry.value);
    }
    engine::World::Options worldOptions;
    worldOptions.seed = options_.seed;
    worldOptions.prefs = store_.get();
    world_ = std::make_unique<engine::World>(worldOptions);
    engine::LocalAdService& ads = world_->GetService<engine::AdServiceSlot>().local();
    ads.SetPolicy(options_.ads);
    // A new player sees no full-screen card before finishing the first steps.
    engine::PreferenceStore* prefs = store_.get();
    ads.SetCardGate([prefs] { return prefs->GetInt(SavedKeys::kTutorialDone) == 1; });
    world_->SetSceneSource(&library_);
    SetClock();
    std::string loadError;
    if (!world_->LoadScene(0, &loadError)) {
        *error = loadError;
        return false;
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
