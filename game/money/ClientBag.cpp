/*
 * Drops a fixed number of bills at timed intervals above the money point of the equipment a client
 * has claimed. Start looks up the behaviour that leads to the client and starts the routine, which
 * calls LayBill once per interval. Each bill raises offSet for the next one and adds to
 * moneyAjust, which MoneyCollectible sets back to zero on pickup.
 */
#include "game/money/ClientBag.h"

#include "engine/data/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/boosts/PropManager.h"
#include "game/core/MoneyText.h"
#include "game/money/MoneyCollectible.h"
#include "game/people/Client.h"
#include "game/people/ClientBehaviour.h"
#include "game/presentation/RotateObject.h"
#include "game/stations/GymEquipment.h"

namespace {

const glm::vec3 kBillHeight{0.0f, 0.3f, 0.0f};

}  // namespace

void ClientBag::Start() {
    clientBehaviour.reset(GetComponent<ClientBehaviour>());
    StartRoutine(StackingMoney());
}

engine::Routine ClientBag::StackingMoney() {
    for (int i = 0; i < qtdOfMoneydrop; ++i) {
        // The wait comes first, so even the first bill appears one interval after Start.
        co_await engine::WaitSeconds{timeBetweenSpawn};
        LayBill();
    }
}

// The bill hangs under the equipment's money point, so it stays there after the client
// has gone; its value is the equipment's at the moment it is laid.
void ClientBag::LayBill() {
    // Any link in this chain may be empty; the turn is then skipped but still counted, so five
    // turns with one lacking equipment lay four bills.
    const ClientBehaviour* hub = clientBehaviour.get();
    const Client* client = hub != nullptr ? hub->client.get() : nullptr;
    GymEquipment* equipment = client != nullptr ? client->claimedEquipment.get() : nullptr;
    engine::SceneObject* point = equipment != nullptr ? equipment->moneySpawnPoint.get() : nullptr;
    if (point == nullptr || !prefabMoney) {
        return;
    }
    engine::SceneObject* bill = prefabMoney->Instantiate(
        world(), point->transform().position() + offSet, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    bill->transform().SetParent(&point->transform(), true);
    if (MoneyCollectible* money = bill->GetComponent<MoneyCollectible>()) {
        // The bill keeps the client so that its pickup can find this bag again and clear the sum.
        money->client = equipment->claimedBy;
        money->gymEquipment = equipment;
        money->moneyToGive = equipment->valueMoneyDroped;
    }
    if (RotateObject* spinner = bill->GetComponentInChildren<RotateObject>(true)) {
        spinner->SetEnabled(false);
    }
    // With a value of 10, three bills show 30; after a pickup the next one shows 10.
    moneyAjust += equipment->valueMoneyDroped;
    if (engine::Text* label = equipment->_moneyToGetText.get()) {
        label->SetText(FormatMoney(moneyAjust));
    }
    // From a zero offSet the bills lie at 0, 0.3 and 0.6 above the point.
    offSet += kBillHeight;
    if (PropManager* boosts = PropManager::instance()) {
        boosts->AddMoney(bill);
    }
}

PUMPWICK_COMPONENT(ClientBag, [](auto& c) {
    c.field("prefabMoney", &ClientBag::prefabMoney)
        .field("offSet", &ClientBag::offSet)
        .field("timeBetweenSpawn", &ClientBag::timeBetweenSpawn, engine::FieldRule::Positive)
        .field("qtdOfMoneydrop", &ClientBag::qtdOfMoneydrop);
});
