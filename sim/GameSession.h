#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/LocalAdService.h"
#include "engine/data/SceneLibrary.h"
#include "engine/nav/NavTileBake.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"

// What every way of running the game shares: the scene files, the save, the world, and
// the boot scene loaded into it.
struct SessionOptions {
    std::string scenesDirectory;  // empty: the scenes/ of the source tree
    std::string savePath;         // empty: the default save file
    bool fresh = false;           // an empty save (in memory when no path is given)
    uint64_t seed = 1;
    engine::AdPolicy ads = engine::AdPolicy::Capped;
    std::string commitLogPath;  // non-empty: every commit is written down there first
    std::vector<engine::SavedEntry> startingSave;  // written into a fresh save before loading
    // The system clock (the window), or a clock of the run's own (headless runs, shots):
    // it starts awayMinutes after the save's last frame and runs with the game's time,
    // so the same save and flags give the same game.
    bool ownClock = false;
    double awayMinutes = 0;
};

// The folder the scenes are read from.
std::string ScenesDirectory(const SessionOptions& options);

class GameSession {
public:
    explicit GameSession(SessionOptions options);
    // A session on a save that is already open (the browser's), in place of the file
    // that the options would name.
    GameSession(SessionOptions options, std::unique_ptr<engine::PreferenceStore> store);
    ~GameSession();

    // Reads and checks the scenes (and the navigation bake beside them, when there is
    // one), opens the save (or takes `store`, the save of an
    // earlier session, as it is) and loads scene 0. On failure *error holds every
    // problem, one a line.
    bool Open(std::string* error, std::unique_ptr<engine::PreferenceStore> store = nullptr);
    // Ends the game as closing it would and hands back its save, flushed.
    std::unique_ptr<engine::PreferenceStore> Close();

    engine::World& world() { return *world_; }
    engine::PreferenceStore& store() { return *store_; }
    engine::SceneLibrary& library() { return library_; }
    const SessionOptions& options() const { return options_; }

    static const char* const kSceneFiles[];

private:
    bool OpenStore(std::string* error);
    void LoadNavBake(const std::string& directory);
    void SetClock();

    SessionOptions options_;
    engine::SceneLibrary library_;
    std::shared_ptr<const engine::NavTileBake> navBake_;
    std::unique_ptr<engine::PreferenceStore> store_;
    std::unique_ptr<engine::World> world_;
};
