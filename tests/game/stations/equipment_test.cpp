/*
 * Tests a piece of gym equipment from purchase to use: restoring a saved or half-paid purchase,
 * the pad where the avatar pays, and the arrival of a person who is replaced by a training figure.
 * `BuildEquipment` wires the whole object by hand, and each test then places an avatar or a person
 * inside its volume and steps the world. Restart tests build a second world over the same
 * `MemoryStore`, so whatever carries over has gone through saved keys. Sounds are observed through
 * named hooks that `RecordingFeedback` counts.
 */
#include <string>

#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "RecordingFeedback.h"
#include "StationFixtures.h"
#include "TestWorld.h"
#include "engine/prefs/MemoryStore.h"
#include "game/core/SavedKeys.h"
#include "game/people/Client.h"
#include "game/people/PeopleBasics.h"
#include "game/stations/EquipamentFeels.h"
#include "game/stations/GymEquipment.h"

namespace {

using station_fixtures::kStep;
using testing_support::SoundHook;
using testing_support::TestWorld;

// The saved key is this prefix, a space and the equipment's index, and the part-payment key puts
// `PaidSoFar` in front of that. `BuildEquipment` sets the same prefix and index 1; changing one
// side alone would make the restore tests look at the wrong key.
constexpr char kPrefix[] = "Bench";
constexpr char kSavedKey[] = "Bench 1";
constexpr char kPaidSoFarKey[] = "PaidSoFar Bench 1";
// The volume is 2 units wide around the origin and so reaches 1 unit each way, which puts both
// this point and its negative inside it.
const glm::vec3 kInside{0.3f, 0.0f, 0.0f};

// The tag decides which figure is created when a person arrives. The price of 50 is not a multiple
// of the 20 bill used in the restart test, so the last bill there is only partly charged.
struct EquipmentSetup {
    std::string tag = "EquipRunning";
    int price = 50;
};

// Plain pointers into the world that built them, so they must not be used once that world is gone.
struct Equipment {
    GymEquipment* equipment = nullptr;
    engine::BoxCollider* volume = nullptr;
    engine::SceneObject* unbought = nullptr;
    engine::SceneObject* bought = nullptr;
    engine::SceneObject* upgrade = nullptr;
    engine::SceneObject* weights = nullptr;
    engine::SceneObject* display = nullptr;
    engine::Text* label = nullptr;
    engine::Slider* slider = nullptr;
};

// A training figure: a bare client, named so each kind can be told apart.
engine::PrefabRef FigureTemplate(const std::string& name) {
    return engine::Prefab::FromCode(name,
                                    [](engine::SceneObject& root) { root.AddComponent<Client>(); });
}

// An equipment at the origin, with its buy pad showing and its bought looks hidden.
Equipment BuildEquipment(engine::World& world, const EquipmentSetup& setup) {
    Equipment built;
    engine::SceneObject* object = world.CreateObject("equipment");
    // Kept inactive until its fields are filled in and switched on at the very end, so the
    // components do not come alive half wired.
    object->SetActive(false);
    object->SetTag(setup.tag);
    built.volume = object->AddComponent<engine::BoxCollider>();
    built.volume->isTrigger = true;
    built.volume->size = glm::vec3(2.0f);
    object->AddComponent<EquipamentFeels>()->OnBuy = SoundHook("bought");
    built.equipment = object->AddComponent<GymEquipment>();

    built.unbought = world.CreateObject("unbought", &object->transform());
    // No field set below points at this label. It is kept here so the tests can read the price it
    // shows.
    built.label =
        world.CreateObject("price", &built.unbought->transform())->AddComponent<engine::Text>();
    built.slider =
        world.CreateObject("slider", &built.unbought->transform())->AddComponent<engine::Slider>();
    built.bought = world.CreateObject("bought", &object->transform());
    built.bought->SetActive(false);
    built.upgrade = world.CreateObject("upgrade", &object->transform());
    built.upgrade->SetActive(false);
    built.weights = world.CreateObject("weights", &object->transform());
    built.display = world.CreateObject("moneyToGet", &object->transform());
    built.display->SetActive(false);
    engine::SceneObject* spot = world.CreateObject("waypoint", &object->transform());
    // The training figure is expected to stand exactly here, so the arrival test repeats this
    // position.
    spot->transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 0.5f));

    GymEquipment& equipment = *built.equipment;
    equipment.purchasedPref = kPrefix;
    equipment.index = 1;
    equipment.price = setup.price;
    // Short delays let a payment finish within the 200 steps that the paying loops allow.
    equipment.startTime = 0.05f;
    equipment.timeToThrow = 0.05f;
    equipment.unpurchasedGraphics = built.unbought;
    equipment.purchasedGraphics = built.bought;
    equipment.upgradeGraphics = built.upgrade;
    equipment.unpurshasedSlider = built.slider;
    equipment.weigthPrefab = built.weights;
    equipment._moneyToGetnew = built.display;
    equipment.waypointToUse = spot;
    equipment.prefabClientRunning = FigureTemplate("runner");
    equipment.prefabClientJumping = FigureTemplate("jumper");
    equipment.prefabClientWeight = FigureTemplate("lifter");
    equipment.prefabClientPushUp = FigureTemplate("pusher");
    equipment.PlayerStepOn = SoundHook("stepOn");
    equipment.PlayerStepOut = SoundHook("stepOut");
    equipment.CannotBuyOn = SoundHook("cannotBuy");
    object->SetActive(true);
    return built;
}

// The tag is put on before the caller steps the world, so it is already there when the volume
// first meets the person.
station_fixtures::Person ArrivingPerson(engine::World& world, const glm::vec3& at) {
    station_fixtures::Person person = station_fixtures::BuildPerson(world, at);
    person.basics->gameObject().SetTag("People");
    return person;
}

// Counts training figures alone: neither the people walking in nor the four figure templates add
// to it, as the tests expecting 0 or 1 rely on.
int ClientCount(const engine::World& world) {
    return static_cast<int>(world.FindObjectsOfType<Client>().size());
}

TEST(GymEquipmentRestore, SavedPurchaseShowsBoughtGraphicsAndUpgradePad) {
    TestWorld world;
    testing_support::RecordingFeedback feedback(world);
    // Written before the equipment is built, so its first step finds the purchase. The restore
    // also plays the purchase sound, once, although nothing is paid.
    world.prefs().SetString(kSavedKey, "lulu");
    Equipment built = BuildEquipment(world, {});
    world.Step(2, kStep);

    EXPECT_TRUE(built.equipment->isPurchased);
    EXPECT_TRUE(built.bought->activeSelf());
    EXPECT_TRUE(built.upgrade->activeSelf());
    EXPECT_FALSE(built.unbought->activeSelf());
    EXPECT_EQ(feedback.Count("sound", "bought"), 1);
}

// Bills paid into a half-bought equipment are not lost at a restart once the wallet keeps
// its balance.
TEST(GymEquipmentRestore, HalfPaidPriceResumesAfterRestart) {
    // Declared outside both worlds so that it outlives the first and can be read by the second.
    engine::MemoryStore store;
    // With the tutorial marked as done, the saved balance of 100 is used and the 0 passed to
    // `BuildPayingAvatar` does not replace it.
    store.SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
    store.SetInt(SavedKeys::kMoney, 100);
    const engine::PrefabRef bill = station_fixtures::BillTemplate(20);
    {
        TestWorld world(TestWorld::Options{.prefs = &store});
        auto avatar = station_fixtures::BuildPayingAvatar(world, 0, bill);
        Equipment built = BuildEquipment(world, {});
        world.Step(1, kStep);
        avatar.object->transform().SetPosition(kInside);
        // Two bills of 20 bring the price from 50 to 30 and then 10, and the loop stops there. The
        // limit of 200 steps turns a payment that never happens into a failed assertion instead of
        // an endless loop.
        for (int i = 0; i < 200 && built.equipment->currentPrice > 10; ++i) {
            world.Step(1, kStep);
        }
        ASSERT_EQ(built.equipment->currentPrice, 10);
        EXPECT_EQ(store.GetInt(kPaidSoFarKey), 40);
    }
    // 100 minus the two bills. Together with the saved 40 this accounts for the whole balance, so
    // nothing is lost or paid twice.
    EXPECT_EQ(store.GetInt(SavedKeys::kMoney), 60);
    TestWorld world(TestWorld::Options{.prefs = &store});
    auto avatar = station_fixtures::BuildPayingAvatar(world, 0, bill);
    Equipment built = BuildEquipment(world, {});
    world.Step(1, kStep);
    EXPECT_FALSE(built.equipment->isPurchased);
    EXPECT_EQ(built.equipment->currentPrice, 10);
    EXPECT_EQ(built.label->text, "10");
    // The slider shows the amount already paid, not what remains: 50 - 10 = 40.
    EXPECT_FLOAT_EQ(built.slider->value, 40.0f);

    avatar.object->transform().SetPosition(kInside);
    for (int i = 0; i < 200 && !built.equipment->isPurchased; ++i) {
        world.Step(1, kStep);
    }
    EXPECT_TRUE(built.equipment->isPurchased);
    // The last bill is worth 20 but only the 10 still owed is taken, so the wallet goes from 60 to
    // 50. The part-payment key then returns to 0, leaving nothing to be counted again.
    EXPECT_EQ(avatar.money->currentMoney, 50);
    EXPECT_EQ(store.GetString(kSavedKey), "lulu");
    EXPECT_EQ(store.GetInt(kPaidSoFarKey), 0);
}

// Before the tutorial is finished every start hands the wallet its starting money again,
// which already gives back what was paid: the equipment must ask its whole price again,
// also once the tutorial is finished later.
TEST(GymEquipmentRestore, APartPaidBeforeTheTutorialEndsIsNotCountedTwice) {
    engine::MemoryStore store;
    const engine::PrefabRef bill = station_fixtures::BillTemplate(20);
    const EquipmentSetup setup{.price = 80};
    {
        TestWorld world(TestWorld::Options{.prefs = &store});
        auto avatar = station_fixtures::BuildPayingAvatar(world, 100, bill);
        Equipment built = BuildEquipment(world, setup);
        world.Step(1, kStep);
        avatar.object->transform().SetPosition(kInside);
        // Three bills of 20 leave 80 - 60 = 20 to pay and 100 - 60 = 40 in the wallet. The
        // tutorial marker is not in the store during this first run.
        for (int i = 0; i < 200 && built.equipment->currentPrice > 20; ++i) {
            world.Step(1, kStep);
        }
        ASSERT_EQ(built.equipment->currentPrice, 20);
        ASSERT_EQ(avatar.money->currentMoney, 40);
    }
    // Both rounds use the same store, one after the other, so the second also checks that the
    // earlier part payment does not come back once the marker is set.
    for (const bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "tutorial finished since" : "restart in the tutorial");
        if (tutorialDone) {
            store.SetString(SavedKeys::kDoneTutorialMoney, SavedKeys::kDoneTutorialMoneyMarker);
        }
        TestWorld world(TestWorld::Options{.prefs = &store});
        auto avatar = station_fixtures::BuildPayingAvatar(world, 100, bill);
        Equipment built = BuildEquipment(world, setup);
        world.Step(1, kStep);
        EXPECT_EQ(avatar.money->currentMoney, 100);
        // If the 60 paid earlier were still counted, the price would be 20 beside a full wallet of
        // 100, and the player would have gained 60.
        EXPECT_EQ(built.equipment->currentPrice, 80);
        EXPECT_EQ(built.label->text, "80");
        EXPECT_FLOAT_EQ(built.slider->value, 0.0f);
    }
}

TEST(GymEquipmentPad, BoughtFreeEquipmentStillGreetsShortWalletAndLeavingIsSilent) {
    TestWorld world;
    testing_support::RecordingFeedback feedback(world);
    world.prefs().SetString(kSavedKey, "lulu");
    auto avatar =
        station_fixtures::BuildPayingAvatar(world, 10, station_fixtures::BillTemplate(10));
    Equipment built = BuildEquipment(world, {});
    world.Step(1, kStep);
    ASSERT_TRUE(built.equipment->isPurchased);
    // Drops the purchase sound from the restore, so the counts below cover the avatar's visit
    // alone.
    feedback.Clear();

    avatar.object->transform().SetPosition(kInside);
    world.Step(2, kStep);
    EXPECT_EQ(feedback.Count("sound", "stepOn"), 1);
    // The wallet holds 10 and the price is 50. Although the equipment is already bought, stepping
    // on it still compares the two, and the sound must come once, not on each step.
    EXPECT_EQ(feedback.Count("sound", "cannotBuy"), 1);

    feedback.Clear();
    station_fixtures::StepOff(avatar);
    world.Step(2, kStep);
    // A `PlayerStepOut` hook is set in `BuildEquipment`, so an empty list shows that leaving does
    // not play it here.
    EXPECT_TRUE(feedback.events().empty());
    EXPECT_EQ(avatar.money->currentMoney, 10);
}

TEST(GymEquipmentArrival, OnlyTheAssignedPersonStartsTraining) {
    TestWorld world;
    world.prefs().SetString(kSavedKey, "lulu");
    Equipment built = BuildEquipment(world, {});
    world.Step(1, kStep);
    const station_fixtures::Person assigned = ArrivingPerson(world, kInside);
    const station_fixtures::Person stranger = ArrivingPerson(world, -kInside);
    // These references become empty when their object is destroyed. The plain pointers in
    // `assigned` cannot show that, and must not be followed after the next steps.
    const engine::Ref<PeopleBasics> assignedRef(assigned.basics);
    const engine::Ref<PeopleBasics> strangerRef(stranger.basics);
    station_fixtures::Assign(*built.equipment, assigned);
    world.Step(2, kStep);

    ASSERT_EQ(ClientCount(world), 1);
    const Client* client = world.FindObjectOfType<Client>();
    // The figure and the equipment must point at each other, so both directions of the claim are
    // checked.
    EXPECT_EQ(client->claimedEquipment.get(), built.equipment);
    EXPECT_EQ(built.equipment->claimedBy.get(), client);
    EXPECT_EQ(client->transform().position(), glm::vec3(0.0f, 0.0f, 0.5f));
    EXPECT_FALSE(assignedRef);
    EXPECT_TRUE(strangerRef);
    EXPECT_FALSE(built.equipment->people);
    // The volume is switched off while someone trains. The stranger is still standing inside it,
    // and the extra steps below confirm that this creates no second figure.
    EXPECT_FALSE(built.volume->enabled());
    EXPECT_TRUE(built.display->activeSelf());

    world.Step(5, kStep);
    EXPECT_EQ(ClientCount(world), 1);
}

TEST(GymEquipmentArrival, UnassignedPersonIsIgnored) {
    TestWorld world;
    world.prefs().SetString(kSavedKey, "lulu");
    Equipment built = BuildEquipment(world, {});
    world.Step(1, kStep);
    ArrivingPerson(world, kInside);
    world.Step(3, kStep);

    EXPECT_EQ(ClientCount(world), 0);
    EXPECT_TRUE(built.volume->enabled());
    // An arrival without an assignment must leave the equipment as it was: volume on, and nothing
    // waiting to be created.
    EXPECT_FALSE(built.equipment->canSpawn);
}

TEST(GymEquipmentArrival, EachKindCreatesItsOwnFigure) {
    const std::pair<const char*, const char*> cases[] = {
        {"EquipRunning", "runner"},
        {"EquipJumping", "jumper"},
        {"EquipWeight", "lifter"},
        {"EquipPushUp", "pusher"},
    };
    for (const auto& [tag, figure] : cases) {
        SCOPED_TRACE(tag);
        // A fresh world for each kind keeps the count at 1 and leaves just one figure to be found
        // by type.
        TestWorld world;
        world.prefs().SetString(kSavedKey, "lulu");
        Equipment built = BuildEquipment(world, {.tag = tag});
        world.Step(1, kStep);
        station_fixtures::Assign(*built.equipment, ArrivingPerson(world, kInside));
        world.Step(2, kStep);
        ASSERT_EQ(ClientCount(world), 1);
        // The created figure carries its template's name, which is the only thing that tells the
        // four kinds apart here.
        EXPECT_EQ(world.FindObjectOfType<Client>()->gameObject().name(), figure);
    }
}

TEST(GymEquipmentArrival, WeightsGoWhileTrainingAndReturnWhenAPersonLeaves) {
    TestWorld world;
    world.prefs().SetString(kSavedKey, "lulu");
    Equipment built = BuildEquipment(world, {.tag = "EquipWeight"});
    world.Step(1, kStep);
    station_fixtures::Assign(*built.equipment, ArrivingPerson(world, kInside));
    world.Step(2, kStep);
    ASSERT_EQ(ClientCount(world), 1);
    EXPECT_FALSE(built.weights->activeSelf());

    // The punch turns the volume back on; the next person walks through it.
    built.volume->SetEnabled(true);
    const station_fixtures::Person passer = ArrivingPerson(world, kInside);
    world.Step(2, kStep);
    // Entering changes nothing; it is the leave after the move to `kAway` that brings the weights
    // back. The passer was never assigned, so the return does not depend on who walks out.
    EXPECT_FALSE(built.weights->activeSelf());
    passer.basics->transform().SetPosition(station_fixtures::kAway);
    world.Step(2, kStep);
    EXPECT_TRUE(built.weights->activeSelf());
}

}  // namespace
