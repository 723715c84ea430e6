#include "sim/GameSession.h"

#include <filesystem>
#include <vector>

#include "engine/ads/AdServiceSlot.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/prefs/SqliteStore.h"
#include "game/core/SavedKeys.h"
#include "sim/CommitJournal.h"

const char* const GameSession::kSceneFiles[] = {"boot.json", "gym.json"};

GameSession::GameSession(SessionOptions options) : options_(std::move(options)) {}

GameSession::~GameSession() {
    world_.reset();
    if (store_) {
        store_->Flush();
    }
}

bool GameSession::Open(std::string* error) {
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
    engine::World::Options worldOptions;
    worldOptions.seed = options_.seed;
    worldOptions.prefs = store_.get();
    world_ = std::make_unique<engine::World>(worldOptions);
    engine::LocalAdService& ads = world_->GetService<engine::AdServiceSlot>().local();
    ads.SetPolicy(options_.ads);
    // A new player sees no full-screen card before finishing the first steps.
    engine::PreferenceStore* store = store_.get();
    ads.SetCardGate([store] { return store->GetInt(SavedKeys::kTutorialDone) == 1; });
    world_->SetSceneSource(&library_);
    std::string loadError;
    if (!world_->LoadScene(0, &loadError)) {
        *error = loadError;
        return false;
    }
    return true;
}
