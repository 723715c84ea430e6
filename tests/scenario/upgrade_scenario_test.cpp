/*
 * Buys treadmill upgrades in a small JSON gym and checks what they cost, what they change and what
 * survives a restart. A preference store is filled as a save, then a Gym loads the scene over it
 * and plays it in fixed frames: the avatar is put on the pad, the panel opens and the rows'
 * buttons are pressed. The presses reach the pad through the onClick bindings in the JSON, so the
 * tests do not call BuySpeed or BuyMoreMoney themselves. The store is all that two Gyms share, and
 * it has to outlive them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "TestWorld.h"
#include "engine/data/SceneLibrary.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerMoney.h"
#include "game/people/Client.h"
#include "game/people/ClientTiredness.h"
#include "game/stations/GymEquipment.h"
#include "game/upgrades/EquipamentLevel.h"
#include "game/upgrades/UpgradeLadder.h"
#include "sim/PurchaseLog.h"

namespace {

using testing_support::TestWorld;

// A bought treadmill whose upgrade graphics hold its pad, the pad's panel with its two
// rows bound to the pad's operations, the avatar with its wallet and the boost manager.
constexpr char kGym[] = R"({
  "objects": [
    {"id": "avatar", "name": "Player", "tag": "Player", "position": [20, 0, 20],
     "components": [
       {"type": "PlayerBehaviour", "playerMoney": "@avatar"},
       {"type": "PlayerMoney"},
       {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}
     ]},
    {"id": "popup", "name": "AddMoneyPopup", "active": false},
    {"name": "PropManager", "components": [{"type": "PropManager", "AddMoneyPup": "@popup"}]},

    {"id": "treadmill", "name": "Treadmill", "tag": "EquipRunning",
     "components": [
       {"type": "GymEquipment", "purchasedPref": "Treadmill", "index": 1,
        "upgradeGraphics": "@upgrade", "valueMoneyDroped": 10},
       {"type": "EquipamentFeels"}
     ],
     "children": [
       {"id": "upgrade", "name": "Upgrade", "active": false, "children": [
         {"id": "pad", "name": "Pad", "position": [0, 0, 3],
          "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "EquipamentLevel", "secondsToFinish": 20, "timeToDecrease": 3,
             "_timeToOpen": 1, "timeToOpenSlider": "@pad/OpenSlider",
             "upgradeuiPanel": "@panel", "valueToIncreaseAfterBuy": 50,
             "moneyToIncreaseAfterBuy": 5, "indexGymEquipament": 1,
             "speedPrice": 100, "qtdMaxOfSpeed": 3, "speedButton": "@speed",
             "speedText": "@speed/Price", "speedUiBallsUpgradeParent": "@speed/Balls",
             "moreMoneyPrice": 100, "qtdMaxOfMM": 3, "mmButton": "@money",
             "moreMoneyText": "@money/Price", "moreMoneyUiBallsUpgradeParent": "@money/Balls"}
          ],
          "children": [{"name": "OpenSlider", "components": [{"type": "Slider"}]}]}
       ]}
     ]},

    {"id": "panel", "name": "UpgradePanel", "active": false, "children": [
      {"id": "speed", "name": "SpeedRow",
       "components": [{"type": "Button", "onClick": "@pad:EquipamentLevel.BuySpeed"}],
       "children": [
         {"name": "Price", "components": [{"type": "Text"}]},
         {"name": "Balls", "children": [
           {"name": "Ball0", "components": [{"type": "Image", "color": [90, 90, 90, 255]}]},
           {"name": "Ball1", "components": [{"type": "Image", "color": [90, 90, 90, 255]}]},
           {"name": "Ball2", "components": [{"type": "Image", "color": [90, 90, 90, 255]}]},
           {"name": "Ball3", "components": [{"type": "Image", "color": [90, 90, 90, 255]}]}
         ]}
       ]},
      {"id": "money", "name": "MoneyRow",
       "components": [{"type": "Button", "onClick": "@pad:EquipamentLevel.BuyMoreMoney"}],
       "children": [
         {"name": "Price", "components": [{"type": "Text"}]},
         {"name": "Balls", "children": [
           {"name": "Ball0", "components": [{"type": "Image", "color": [90, 90, 90, 255]}]}
         ]}
       ]}
    ]}
  ]
})";

// The training figure the treadmill puts in a client's place.
constexpr char kFigure[] = R"({
  "id": "figure", "name": "Figure",
  "components": [
    {"type": "ClientBehaviour", "client": "@figure", "clientTiredness": "@figure"},
    {"type": "Client"},
    {"type": "ClientTiredness", "_startingTired": 1, "maxTired": 10}
  ]
})";

// Fifty frames to the game second; the 0.1 s tolerances below are therefore five frames wide.
constexpr float kFrame = 0.02f;

// One run of the game over a given store. library_ is declared ahead of world_, so it is built
// first and destroyed last: the world is handed its address as scene source, and with the order
// swapped that address would go dead while the world still exists.
class Gym {
public:
    explicit Gym(engine::PreferenceStore& store) : world_(Options(store)) {
        std::vector<std::string> errors;
        // The chain stops at the first step that fails. Check comes last, when both the template
        // and the scene are in the library.
        const bool loaded = library_.AddTemplateText("figure", kFigure, "figure.json", &errors) &&
                            library_.AddSceneText(kGym, "upgrade_gym.json", &errors) &&
                            library_.Check(&errors);
        // A fatal ASSERT returns from the function with a void expression, which a constructor may
        // not do, so a failed load is recorded here and construction goes on.
        EXPECT_TRUE(loaded) << (errors.empty() ? "" : errors.front());
        world_.SetSceneSource(&library_);
        std::string error;
        EXPECT_TRUE(world_.LoadScene(0, &error)) << error;
        // One frame runs before a test looks at anything, because the wallet takes its money from
        // the store in its start.
        world_.Step(1, kFrame);
    }

    TestWorld& world() { return world_; }
    // Searches the world anew at each call, so the answer turns null once the pad has removed
    // itself. Don't keep the pointer across the purchase that completes both rows.
    EquipamentLevel* pad() { return world_.FindObjectOfType<EquipamentLevel>(); }
    GymEquipment* treadmill() { return world_.FindObjectOfType<GymEquipment>(); }
    PlayerMoney* wallet() { return world_.FindObjectOfType<PlayerMoney>(); }

    // A client starts working out on the treadmill; the game seconds until it is tired.
    double SecondsToTire() {
        // Takes a fresh figure for each measurement, so no tiredness carries over from an earlier
        // one.
        const engine::PrefabRef figure = library_.FindTemplate("figure");
        engine::SceneObject* copy =
            figure->Instantiate(world_, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        copy->GetComponent<Client>()->ClaimEquipment(treadmill());
        const ClientTiredness* meter = copy->GetComponent<ClientTiredness>();
        const double startedAt = world_.time().time;
        // The 60 s limit keeps a meter that never fills from hanging the test; the result is then
        // about 60 and fails the comparison with 20 or 17.
        while (!meter->isTiredness && world_.time().time - startedAt < 60.0) {
            world_.Step(1, kFrame);
        }
        // The figure is removed so that the treadmill can be claimed again by the next call. The
        // frame stepped here counts in the result, adding 0.02 s, well inside the 0.1 tolerance.
        world_.Destroy(copy);
        world_.Step(1, kFrame);
        return world_.time().time - startedAt;
    }

    // Moves the avatar in one jump from its far corner at (20, 0, 20) onto the pad's trigger. It
    // is not moved back afterwards, so it still stands there during later measurements.
    void StandOnThePadFor(double seconds) {
        engine::SceneObject* avatar = world_.FindWithTag("Player");
        avatar->transform().SetPosition(pad()->transform().position());
        world_.RunFor(seconds, kFrame);
    }

private:
    // Static because it runs in the constructor's initialiser list, before world_ exists. Just the
    // store's address is passed on.
    static engine::World::Options Options(engine::PreferenceStore& store) {
        engine::World::Options options;
        options.prefs = &store;
        return options;
    }

    engine::SceneLibrary library_;
    TestWorld world_;
};

// A save past the tutorial, with the treadmill bought and money in the wallet.
void SaveWithTheTreadmillBought(engine::PreferenceStore& store, int money) {
    store.SetString("DoneTutorialMoney", "money");
    store.SetInt("Money", money);
    // The key has to match the scene's treadmill: purchasedPref "Treadmill", a space, then index
    // 1.
    store.SetString("Treadmill 1", "lulu");
}

TEST(UpgradeScenario, ASpeedLevelBoughtOnThePanelShortensWorkoutsAndComesBackAfterARestart) {
    engine::MemoryStore store;
    SaveWithTheTreadmillBought(store, 1000);

    {
        // The block ends this Gym before the second one is built, so whatever the second shows
        // must have come through the store.
        Gym gym(store);
        ASSERT_NE(gym.pad(), nullptr) << "the bought treadmill shows its upgrade pad";
        const double before = gym.SecondsToTire();

        // The panel's widgets, as the pad's scene data names them.
        const engine::SceneObject* panel = gym.pad()->upgradeuiPanel.get();
        engine::Button* speedButton = gym.pad()->speedButton.get();
        ASSERT_TRUE(panel != nullptr && speedButton != nullptr);
        EXPECT_FALSE(panel->activeSelf());
        // The pad's _timeToOpen is 1 s; 1.1 s is 55 frames, which leaves five to spare.
        gym.StandOnThePadFor(1.1);
        ASSERT_TRUE(panel->activeSelf()) << "the panel opens after the open delay";
        ASSERT_TRUE(speedButton->Press());

        // The first speed level costs speedPrice: 1000 - 100 = 900.
        EXPECT_EQ(gym.wallet()->currentMoney, 900);
        // One level takes timeToDecrease off secondsToFinish: 20 - 3 = 17. The measured workout
        // must drop by the same amount.
        EXPECT_EQ(gym.pad()->SecondsToFinish(), 17);
        const double after = gym.SecondsToTire();
        EXPECT_NEAR(before, 20.0, 0.1);
        EXPECT_NEAR(after, 17.0, 0.1);
    }

    Gym restarted(store);
    EquipamentLevel* pad = restarted.pad();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->SecondsToFinish(), 17);
    EXPECT_EQ(pad->qtdSpeed, 1);
    // The next level's price is speedPrice plus valueToIncreaseAfterBuy: 100 + 50 = 150. The other
    // row still asks its first price of 100, as each row is priced by its own purchases.
    EXPECT_EQ(pad->speedText->text, "150");
    const auto& balls = pad->speedUiBallsUpgradeParent->transform().children();
    // One level bought colours one ball: the first has changed from the scene's grey, the second
    // has not.
    EXPECT_EQ(balls[0]->gameObject().GetComponent<engine::Image>()->color,
              UpgradeLadder::kBoughtBallColour);
    EXPECT_NE(balls[1]->gameObject().GetComponent<engine::Image>()->color,
              UpgradeLadder::kBoughtBallColour);
    EXPECT_TRUE(pad->speedButton->interactable);
    EXPECT_EQ(pad->moreMoneyText->text, "100");
    EXPECT_EQ(restarted.wallet()->currentMoney, 900);
    EXPECT_NEAR(restarted.SecondsToTire(), 17.0, 0.1);
}

TEST(UpgradeScenario, ThePurchaseLogNotesTheLevelThatRemovesThePad) {
    engine::MemoryStore store;
    SaveWithTheTreadmillBought(store, 100000);
    Gym gym(store);
    PurchaseLog log;
    // The log sees the pad before anything is bought, which gives it a state to compare the later
    // one with.
    log.Update(gym.world(), 0.0);
    log.Update(gym.world(), 0.0);
    gym.StandOnThePadFor(1.1);
    // Both buttons are fetched up front, since the pad that refers to them goes away with the last
    // purchase. They belong to the panel, which the scene keeps outside the pad's own objects.
    engine::Button* speedButton = gym.pad()->speedButton.get();
    engine::Button* moneyButton = gym.pad()->mmButton.get();
    // Three presses a row match qtdMaxOfSpeed and qtdMaxOfMM. No frame runs between them, and
    // their order is the order expected from the log.
    for (engine::Button* button :
         {speedButton, speedButton, speedButton, moneyButton, moneyButton, moneyButton}) {
        ASSERT_TRUE(button->Press());
    }
    gym.world().Step(1, kFrame);
    ASSERT_EQ(gym.pad(), nullptr) << "the pad removes itself once both rows are complete";
    // The log was not updated during the purchases, so this single call has to report all six
    // levels although the pad is already gone.
    log.Update(gym.world(), 1.0);

    std::vector<std::string> bought;
    for (const auto& [name, at] : log.purchases()) {
        // Drops the text before the first colon, leaving for example ": speed level 1". An entry
        // without a colon would make substr throw.
        bought.push_back(name.substr(name.find(':')));
    }
    const std::vector<std::string> expected = {": speed level 1",      ": speed level 2",
                                               ": speed level 3",      ": more money level 1",
                                               ": more money level 2", ": more money level 3"};
    EXPECT_EQ(bought, expected);
}

}  // namespace
