/*
 * Brings a game up to its first scene and takes it down again in a fixed order. Open loads the
 * scene files, settles on a save and writes the starting values into it, then builds the world on
 * that save, sets up navigation, advertising and the clock, and loads scene 0 last. The world is
 * given plain pointers to the store and the scene library, so it has to be destroyed before them.
 */
#include "sim/GameSession.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/Log.h"
#include "engine/WallClock.h"
#include "engine/ads/AdServiceSlot.h"
#include "engine/nav/NavigationService.h"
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
    // Anything the world writes while it is torn down is still caught by the flush. The store is
    // null once Close has handed it out.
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

std::string ScenesDirectory(const SessionOptions& options) {
    return options.scenesDirectory.empty() ? std::string(PUMPWICK_SOURCE_DIR) + "/scenes"
                                           : options.scenesDirectory;
}

// Without a bake every mesh is built; a damaged one is reported and left unused.
void GameSession::LoadNavBake(const std::string& directory) {
    const std::string path = directory + "/" + engine::NavTileBake::kFileName;
    std::error_code missing;
    // This form of exists reports trouble through the error code and does not throw; a path that
    // cannot be examined counts as having no bake.
    if (!std::filesystem::exists(path, missing)) {
        return;
    }
    auto bake = std::make_shared<engine::NavTileBake>();
    std::string error;
    if (!engine::LoadNavTileBake(path, bake.get(), &error)) {
        engine::LogError(error + "; the walkable floor is built afresh instead");
        return;
    }
    // Assigned only after the whole load succeeded, so navBake_ is either null or complete.
    navBake_ = std::move(bake);
}

bool GameSession::Open(std::string* error, std::unique_ptr<engine::PreferenceStore> store) {
    const std::string directory = ScenesDirectory(options_);
    std::vector<std::string> errors;
    const std::vector<std::string> files(std::begin(kSceneFiles), std::end(kSceneFiles));
    if (!library_.LoadDirectory(directory, files, &errors)) {
        for (const std::string& line : errors) {
            *error += line + "\n";
        }
        return false;
    }
    LoadNavBake(directory);
    // A save passed in wins over one given to the constructor, and that one over the save the
    // options name. Only the last kind is wrapped in a journal here.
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
    // These values pass through the journal when there is one, and are in place before the world
    // exists, so the boot scene can already read them.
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
    world_->GetService<engine::NavigationService>().UseBake(navBake_);
    engine::LocalAdService& ads = world_->GetService<engine::AdServiceSlot>().local();
    ads.SetPolicy(options_.ads);
    // A new player sees no full-screen card before finishing the first steps.
    engine::PreferenceStore* prefs = store_.get();
    // The gate captures the store's pointer and reads the key each time it is asked, so finishing
    // the tutorial opens it without a new setup.
    ads.SetCardGate([prefs] { return prefs->GetInt(SavedKeys::kTutorialDone) == 1; });
    world_->SetSceneSource(&library_);
    // The clock is set before the scene loads, so whatever starts with the scene already sees the
    // chosen time.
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
    // Rounded to whole seconds: 1.5 minutes away gives 90, so a last frame at 1000 starts the
    // clock at 1090.
    const auto away = static_cast<int64_t>(std::llround(options_.awayMinutes * kSecondsPerMinute));
    world_->GetService<engine::WallClock>().Set(lastFrame + away);
}

std::unique_ptr<engine::PreferenceStore> GameSession::Close() {
    world_.reset();
    if (store_) {
        store_->Flush();
    }
    // The move leaves store_ null, so the destructor has nothing left to flush. world() and
    // store() must not be called after this until Open has succeeded again.
    return std::move(store_);
}
