#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "engine/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"
#include "game/player/PlayerLevel.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"
#include "sim/Autopilot.h"
#include "sim/GameSession.h"
#include "sim/GymCatalog.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Twenty minutes of play: rooms, stations and upgrade levels have been bought by then.
constexpr double kFirstSessionSeconds = 20 * 60.0;
constexpr double kSecondSessionSeconds = 60.0;
constexpr int kGymScene = 1;
constexpr int kMaxFramesToLoad = 600;

class TempSave {
public:
    TempSave() {
        std::string pattern = testing::TempDir() + "pumpwick-restart-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        }
        directory_ = pattern;
    }
    ~TempSave() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    std::string path() const { return directory_ + "/save.sqlite"; }

private:
    std::string directory_;
};

// Every row of the save file, as text: key → "type value".
std::map<std::string, std::string> ReadSave(const std::string& path) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &statement, nullptr);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        const auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(statement, column);
            return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : "";
        };
        rows[text(0)] = text(1) + " " + text(2);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// What a restart must bring back, read from the live scene.
struct GymState {
    int money = 0;
    int level = 0;
    std::map<std::string, int> levels;       // every saved item of the catalog
    std::map<GymCatalog::Kind, int> bought;  // items bought, by kind
    std::map<std::string, bool> stations;    // desks and lockers: shown or not
};

GymState ReadGym(engine::World& world, const GymCatalog& catalog) {
    GymState state;
    if (const PlayerBehaviour* hub = PlayerBehaviour::Instance()) {
        state.money = hub->playerMoney.get() != nullptr ? hub->playerMoney->currentMoney : -1;
        state.level = hub->playerLevel.get() != nullptr ? hub->playerLevel->currentLevel : -1;
    }
    for (const GymCatalog::Item& item : catalog.items()) {
        if (GymCatalog::Saved(item)) {
            const GymCatalog::State read = catalog.Read(item, world.prefs());
            state.levels[item.name] = read.exists ? read.level : -1;
            state.bought[item.kind] += read.level != 0 ? 1 : 0;
        }
    }
    int index = 0;
    for (const auto& object : world.objects()) {
        if (object->GetComponent<ReceptionDesk>() != nullptr ||
            object->GetComponent<Locker>() != nullptr) {
            state.stations[object->name() + " #" + std::to_string(index++)] =
                object->activeInHierarchy();
        }
    }
    return state;
}

SessionOptions OnSave(const std::string& path, bool fresh) {
    SessionOptions options;
    options.savePath = path;
    options.fresh = fresh;
    options.seed = 3;
    return options;
}

// Frames until the gym scene has loaded and run its start steps.
bool ReachGym(engine::World& world) {
    for (int frame = 0; frame < kMaxFramesToLoad; ++frame) {
        world.Frame(kFrame);
        if (world.activeSceneIndex() == kGymScene) {
            return true;
        }
    }
    return false;
}

void RunFor(engine::World& world, double seconds, Autopilot* autopilot) {
    const double end = world.time().time + seconds;
    while (world.time().time < end) {
        if (autopilot != nullptr) {
            autopilot->BeforeFrame();
        }
        world.Frame(kFrame);
    }
}

TEST(Restart, ASecondSessionFindsTheGymAsTheFirstLeftIt) {
    engine::SetLogEcho(false, true);
    TempSave save;
    GymState left;
    {
        GameSession first(OnSave(save.path(), true));
        std::string error;
        ASSERT_TRUE(first.Open(&error)) << error;
        Autopilot autopilot(first.world(), true);
        RunFor(first.world(), kFirstSessionSeconds, &autopilot);
        ASSERT_EQ(first.world().activeSceneIndex(), kGymScene);
        ASSERT_EQ(first.store().GetInt(SavedKeys::kTutorialDone), 1);
        left = ReadGym(first.world(), autopilot.catalog());
        left.level = first.store().GetInt(SavedKeys::kLevel);
    }
    const std::map<std::string, std::string> savedBefore = ReadSave(save.path());

    GymState found, later;
    {
        GameSession second(OnSave(save.path(), false));
        std::string error;
        ASSERT_TRUE(second.Open(&error)) << error;
        ASSERT_TRUE(ReachGym(second.world()));
        GymCatalog catalog;
        catalog.Scan(second.world());
        second.world().Frame(kFrame);
        found = ReadGym(second.world(), catalog);
        // Nobody plays: completed upgrade pads remove themselves again, nothing is bought.
        RunFor(second.world(), kSecondSessionSeconds, nullptr);
        later = ReadGym(second.world(), catalog);
    }
    const std::map<std::string, std::string> savedAfter = ReadSave(save.path());

    EXPECT_EQ(found.money, left.money);
    EXPECT_EQ(found.level, left.level);
    EXPECT_EQ(later.levels, left.levels);
    EXPECT_EQ(later.stations, left.stations);
    for (const GymCatalog::Kind kind :
         {GymCatalog::Kind::Room, GymCatalog::Kind::Equipment, GymCatalog::Kind::UpgradeRow}) {
        EXPECT_GT(left.bought[kind], 0) << "the first session bought nothing of kind "
                                        << static_cast<int>(kind) << ", so nothing shows it back";
    }

    // The save itself: no key lost, none changed but the balance (a grocery machine's
    // income may still raise it while nobody plays), none new but the marker every start
    // after the tutorial writes.
    for (const auto& [key, value] : savedBefore) {
        const auto after = savedAfter.find(key);
        ASSERT_NE(after, savedAfter.end()) << key << " is gone from the save";
        if (key != SavedKeys::kMoney) {
            EXPECT_EQ(after->second, value) << key;
        }
    }
    for (const auto& [key, value] : savedAfter) {
        EXPECT_TRUE(savedBefore.count(key) == 1 || key == SavedKeys::kDoneTutorialMoney)
            << key << " = " << value << " is new in the save";
    }
}

}  // namespace
