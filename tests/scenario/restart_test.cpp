#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"
#include "game/guide/GymCatalog.h"
#include "game/player/PlayerLevel.h"
#include "game/stations/BuyRooms.h"
#include "game/stations/Locker.h"
#include "game/stations/ReceptionDesk.h"
#include "sim/Autopilot.h"
#include "sim/GameSession.h"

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
    // income may still raise it while nobody plays) and the clock saved with each frame,
    // none new but the marker every start after the tutorial writes.
    for (const auto& [key, value] : savedBefore) {
        const auto after = savedAfter.find(key);
        ASSERT_NE(after, savedAfter.end()) << key << " is gone from the save";
        if (key != SavedKeys::kMoney && key != SavedKeys::kLastFrameClock) {
            EXPECT_EQ(after->second, value) << key;
        }
    }
    for (const auto& [key, value] : savedAfter) {
        EXPECT_TRUE(savedBefore.count(key) == 1 || key == SavedKeys::kDoneTutorialMoney)
            << key << " = " << value << " is new in the save";
    }
}

// The gym's room pads (not the tutorial's), by the name of the pad.
std::map<std::string, BuyRooms*> RoomPads(engine::World& world) {
    std::map<std::string, BuyRooms*> pads;
    for (const auto& object : world.objects()) {
        for (BuyRooms* pad : object->GetComponents<BuyRooms>()) {
            if (typeid(*pad) == typeid(BuyRooms)) {
                pads[object->name()] = pad;
            }
        }
    }
    return pads;
}

std::map<std::string, bool> RoomsShown(engine::World& world) {
    std::map<std::string, bool> shown;
    for (const auto& [name, pad] : RoomPads(world)) {
        shown[name] = pad->roomToUnlock.get() != nullptr && pad->roomToUnlock->activeSelf();
    }
    return shown;
}

// What the rooms shown cost together.
int PriceOfRoomsShown(engine::World& world) {
    int total = 0;
    for (const auto& [name, pad] : RoomPads(world)) {
        if (pad->roomToUnlock.get() != nullptr && pad->roomToUnlock->activeSelf()) {
            total += pad->price;
        }
    }
    return total;
}

int Wallet(engine::World& world) {
    return world.FindObjectOfType<PlayerMoney>()->currentMoney;
}

// Shown, its level met and its volume on: the avatar can buy it now.
bool Offered(const BuyRooms& pad) {
    const engine::BoxCollider* volume = pad.GetComponent<engine::BoxCollider>();
    return pad.gameObject().activeInHierarchy() && pad.reachedLevelTobuy && volume != nullptr &&
           volume->enabled();
}

// Stands the avatar on the pad until its room shows; false when it never does.
bool Buy(engine::World& world, const BuyRooms& pad) {
    constexpr double kLongestPurchase = 120.0;
    engine::SceneObject* avatar = world.FindWithTag("Player");
    const glm::vec3 home = avatar->transform().position();
    avatar->transform().SetPosition(pad.transform().position());
    const double end = world.time().time + kLongestPurchase;
    while (!pad.roomToUnlock->activeSelf() && world.time().time < end) {
        world.Frame(kFrame);
    }
    avatar->transform().SetPosition(home);
    RunFor(world, 1.0, nullptr);
    return pad.roomToUnlock->activeSelf();
}

// Past the tutorial, with the main gym room bought, the level every pad asks for and money
// for every room.
void SaveReadyForEveryRoom(engine::PreferenceStore& store) {
    store.SetInt(SavedKeys::kTutorialDone, 1);
    store.SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
    store.SetInt(SavedKeys::kLevel, 5);
    store.SetInt(SavedKeys::kMoney, 30000);
    store.SetInt(SavedKeys::kIsGym, 1);
}

// Opens the session, lets `prepare` write into its save, and plays the gym's first second:
// its pads have restored by then.
testing::AssertionResult OpenAtTheGym(GameSession& session,
                                      void (*prepare)(engine::PreferenceStore&) = nullptr) {
    std::string error;
    if (!session.Open(&error)) {
        return testing::AssertionFailure() << error;
    }
    if (prepare != nullptr) {
        prepare(session.store());
    }
    if (!ReachGym(session.world())) {
        return testing::AssertionFailure() << "the gym never loads";
    }
    RunFor(session.world(), 1.0, nullptr);
    return testing::AssertionSuccess();
}

// The restart brings back the rooms that were paid for, counted per kind: a pad of a kind
// can only be bought once the pads before it are, so the rooms shown are always the
// first ones of their kind. The last pad of each kind is tried first, then everything in
// the order the gym offers it.
TEST(Restart, BringsBackExactlyTheRoomsThatWerePaidFor) {
    engine::SetLogEcho(false, true);
    TempSave save;
    std::map<std::string, bool> paid;
    {
        GameSession first(OnSave(save.path(), true));
        ASSERT_TRUE(OpenAtTheGym(first, SaveReadyForEveryRoom));
        const int shownAtStart = PriceOfRoomsShown(first.world());
        const int moneyAtStart = Wallet(first.world());

        std::map<std::string, BuyRooms*> lastOfKind;
        for (const auto& [name, pad] : RoomPads(first.world())) {
            const std::string kind = std::to_string(pad->isReception) +
                                     std::to_string(pad->leftSide) + std::to_string(pad->isLocker) +
                                     std::to_string(pad->isGrocery) + std::to_string(pad->isGym);
            if (lastOfKind[kind] == nullptr || lastOfKind[kind]->index < pad->index) {
                lastOfKind[kind] = pad;
            }
        }
        for (const auto& [kind, pad] : lastOfKind) {
            if (Offered(*pad)) {
                EXPECT_TRUE(Buy(first.world(), *pad)) << pad->gameObject().name();
            }
        }
        paid = RoomsShown(first.world());
        EXPECT_EQ(moneyAtStart - Wallet(first.world()),
                  PriceOfRoomsShown(first.world()) - shownAtStart);
    }
    {
        GameSession second(OnSave(save.path(), false));
        ASSERT_TRUE(OpenAtTheGym(second));
        EXPECT_EQ(RoomsShown(second.world()), paid);
        const int shownAtStart = PriceOfRoomsShown(second.world());
        const int moneyAtStart = Wallet(second.world());

        for (bool bought = true; bought;) {
            bought = false;
            for (const auto& [name, pad] : RoomPads(second.world())) {
                if (Offered(*pad)) {
                    ASSERT_TRUE(Buy(second.world(), *pad)) << name;
                    bought = true;
                }
            }
        }
        paid = RoomsShown(second.world());
        EXPECT_EQ(moneyAtStart - Wallet(second.world()),
                  PriceOfRoomsShown(second.world()) - shownAtStart);
    }
    for (const auto& [name, shown] : paid) {
        EXPECT_TRUE(shown) << name << " was never offered";
    }
    GameSession third(OnSave(save.path(), false));
    ASSERT_TRUE(OpenAtTheGym(third));
    EXPECT_EQ(RoomsShown(third.world()), paid);
}

}  // namespace
