/*
 * Supplies the reception side of a station upgrade pad and adds a third row that lengthens the
 * queue. Desks are reached through ReceptionManager with this pad's myNumber. BuyQueueCapacity and
 * ReplayQueue share LengthenQueue for a level; both then move the ball index themselves and call
 * SelfDestruct when the row completes. Only the number of bought queue levels is saved, so the
 * queue row is rebuilt from its scene values at start.
 */
#include "game/upgrades/UpgradeReception.h"

#include "engine/data/Data.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/SavedKeys.h"
#include "game/people/Qmanager.h"
#include "game/people/ReceptionManager.h"
#include "game/stations/ReceptionDesk.h"
#include "game/upgrades/StationRow.h"

// The queue row refuses a short wallet with the popup alone, no hook.
void UpgradeReception::BuyQueueCapacity() {
    if (UpgradeLadder::ShortOfMoney(queueCapacityPrice, queueCapacityPriceText)) {
        return;
    }
    if (qtdCapacityQueue > qtdMaxCapacityQueue) {
        return;
    }
    // LengthenQueue raises the price, so the level has to be paid for before it runs.
    UpgradeLadder::Pay(queueCapacityPrice);
    const bool completed = LengthenQueue();
    UpgradeLadder::CountLevel(
        prefs(), SavedKeys::IndexedKey(SavedKeys::kReceptionQueuePrefix, indexReceptionButton));
    if (completed) {
        SelfDestruct();
    }
    // The index moves only after LengthenQueue has coloured the ball at the old one, so a level
    // lights a single ball, the completing level included.
    indexUpgradeBallsCapacityQueue += 1;
}

void UpgradeReception::Start() {
    // The scene price goes up first so that ReplayQueue can replace it. Shown after the replay, it
    // would overwrite the max-level label that SelfDestruct reads.
    UpgradeLadder::ShowPrice(queueCapacityPriceText, queueCapacityPrice);
    StationUpgradePad::Start();
    ReplayQueue();
}

std::string UpgradeReception::SpeedCounterKey() const {
    return SavedKeys::IndexedKey(SavedKeys::kReceptionSpeedPrefix, indexReceptionButton);
}

void UpgradeReception::SpeedUpStations() {
    if (const ReceptionManager* dispatcher = ReceptionManager::Instance()) {
        // Each speed level takes timeToDecrease off the time of the desks under this pad's number,
        // so repeated levels add up.
        ForEachStationOf(dispatcher->receptions, myNumber,
                         [this](ReceptionDesk& desk) { desk.timeToUpgrade -= timeToDecrease; });
    }
}

StationRow UpgradeReception::CapacityRow() {
    return MakeCapacityRow(
        qtdReceptions, qtdMaxOfReceptions, indexUpgradeBallReceptions, moreReceptionsButton,
        SavedKeys::IndexedKey(SavedKeys::kReceptionCapacityPrefix, indexReceptionButton));
}

void UpgradeReception::ShowNextStation() {
    const ReceptionManager* dispatcher = ReceptionManager::Instance();
    ReceptionDesk* desk =
        dispatcher != nullptr ? FirstHiddenStationOf(dispatcher->receptions, myNumber) : nullptr;
    // With no hidden desk left, the count stays as it is and nothing is saved.
    if (desk == nullptr) {
        return;
    }
    // The key uses the desk's own index, whereas the counter keys use the pad's
    // indexReceptionButton.
    prefs().SetString(SavedKeys::IndexedKey(SavedKeys::kReceptionPrefix, desk->indexReception),
                      SavedKeys::kReceptionMarker);
    qtdReceptions += 1;
    desk->gameObject().SetActive(true);
    desk->startBought = true;
}

bool UpgradeReception::LengthenQueue() {
    if (Qmanager* queue = qmanager.get()) {
        // Two places per level: a queue of 4 slots has 10 after three levels. Without a queue
        // manager the row still advances.
        queue->slots += 2;
    }
    qtdCapacityQueue += 1;
    queueCapacityPrice += valueToIncreaseAfterBuyQueue;
    // With a count of 0 and a maximum of 2, the first level shows the next price and the second
    // completes the row. The price rises on the completing level too, but the label then no longer
    // shows it.
    if (qtdCapacityQueue < qtdMaxCapacityQueue) {
        UpgradeLadder::ShowPrice(queueCapacityPriceText, queueCapacityPrice);
        SwitchQueueGraphic();
        UpgradeLadder::ColourBall(queueCapacityUiBallsUpgradeParent,
                                  indexUpgradeBallsCapacityQueue);
        return false;
    }
    // The label has to change before this returns true, because the caller then runs SelfDestruct,
    // which reads it on a first pad.
    UpgradeLadder::ShowMaxLevel(queueCapacityPriceText);
    UpgradeLadder::ColourBall(queueCapacityUiBallsUpgradeParent, indexUpgradeBallsCapacityQueue);
    UpgradeLadder::Disable(moreQueueButton);
    SwitchQueueGraphic();
    return true;
}

void UpgradeReception::SwitchQueueGraphic() {
    const engine::SceneObject* graphics = queueParentToChange.get();
    if (graphics == nullptr) {
        return;
    }
    const auto& children = graphics->transform().children();
    const auto show = [&children](int index, bool shown) {
        if (index >= 0 && index < static_cast<int>(children.size())) {
            children[index]->gameObject().SetActive(shown);
        }
    };
    // From index 0, child 0 is hidden and child 1 shown. Indexes outside the children are skipped,
    // though the index itself still moves on.
    show(indexQueueCapacityParent, false);
    indexQueueCapacityParent += 1;
    show(indexQueueCapacityParent, true);
}

// The queue keeps no saved length: its extra places are added again at every start.
void UpgradeReception::ReplayQueue() {
    const std::string key =
        SavedKeys::IndexedKey(SavedKeys::kReceptionQueuePrefix, indexReceptionButton);
    if (!prefs().HasKey(key)) {
        return;
    }
    const int saved = prefs().GetInt(key);
    // Past the top nothing changes any more, however large the saved counter.
    for (int level = 0; level < saved; ++level) {
        if (qtdCapacityQueue > qtdMaxCapacityQueue) {
            break;
        }
        if (LengthenQueue()) {
            SelfDestruct();
        }
        // Without this step the replayed levels would all colour the same ball.
        indexUpgradeBallsCapacityQueue += 1;
    }
}

// A first pad also waits for its queue row before it goes.
void UpgradeReception::SelfDestruct() {
    // Other pads go once speed and capacity are complete. An empty label does not read as max
    // level, so a first pad without one is not retired here.
    if (SpeedAndCapacityComplete() &&
        (!firstUpgrade || UpgradeLadder::ReadsMaxLevel(queueCapacityPriceText))) {
        Retire(timeToDetroy);
    }
}

PUMPWICK_COMPONENT(UpgradeReception, [](auto& c) {
    DescribeStationUpgradePad(c);
    c.field("moreReceptionsButton", &UpgradeReception::moreReceptionsButton)
        .field("qtdMaxOfReceptions", &UpgradeReception::qtdMaxOfReceptions)
        .field("qtdReceptions", &UpgradeReception::qtdReceptions)
        .field("indexUpgradeBallReceptions", &UpgradeReception::indexUpgradeBallReceptions)
        .field("moreQueueButton", &UpgradeReception::moreQueueButton)
        .field("qtdMaxCapacityQueue", &UpgradeReception::qtdMaxCapacityQueue)
        .field("valueToIncreaseAfterBuyQueue", &UpgradeReception::valueToIncreaseAfterBuyQueue)
        .field("qtdCapacityQueue", &UpgradeReception::qtdCapacityQueue)
        .field("indexUpgradeBallsCapacityQueue", &UpgradeReception::indexUpgradeBallsCapacityQueue)
        .field("queueCapacityPrice", &UpgradeReception::queueCapacityPrice)
        .field("queueCapacityPriceText", &UpgradeReception::queueCapacityPriceText)
        .field("queueCapacityUiBallsUpgradeParent",
               &UpgradeReception::queueCapacityUiBallsUpgradeParent)
        .field("queueParentToChange", &UpgradeReception::queueParentToChange)
        .field("indexqueueChangeGraphicsParent", &UpgradeReception::indexqueueChangeGraphicsParent)
        .field("indexQueueCapacityParent", &UpgradeReception::indexQueueCapacityParent)
        .field("firstUpgrade", &UpgradeReception::firstUpgrade)
        .field("qmanager", &UpgradeReception::qmanager)
        .field("timeToDetroy", &UpgradeReception::timeToDetroy)
        .field("indexReceptionButton", &UpgradeReception::indexReceptionButton)
        .op("BuyQueueCapacity", &UpgradeReception::BuyQueueCapacity);
});
