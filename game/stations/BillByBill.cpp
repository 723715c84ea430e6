/*
 * Pays a price one bill at a time and reports what each frame came to. A pad waits until
 * ChargeDelayPassed is true, then calls DropNextBill, which pays through PayNextBill when its
 * timer runs out. The timers and sums belong to the pad and are changed by reference;
 * ThrowPaidBill only spawns the flying copy and moves no money.
 */
#include "game/stations/BillByBill.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/money/MagnetMoney.h"

bool PayNextBill(PlayerMoney* wallet, int price, int& currentPrice, int& moneyAjust) {
    const MagnetMoney* bill = (wallet != nullptr && wallet->moneyPrefab)
                                  ? wallet->moneyPrefab->Prototype<MagnetMoney>()
                                  : nullptr;
    if (bill == nullptr) {
        return false;
    }
    const int billValue = bill->moneyToGive;
    // With a price of 25 and bills of 10, two calls pay 10 each, leaving moneyAjust 20 and
    // currentPrice 5; the third pays 25 - 20 = 5. This relies on currentPrice + moneyAjust
    // equalling price beforehand.
    if (currentPrice >= billValue) {
        moneyAjust += billValue;
        currentPrice -= billValue;
        wallet->LoseMoney(billValue);
    } else {
        const int lastBill = price - moneyAjust;
        currentPrice -= lastBill;
        wallet->LoseMoney(lastBill);
    }
    return true;
}

bool ChargeDelayPassed(float& timerStart, float startTime, float deltaTime, int currentPrice) {
    timerStart += deltaTime;
    const PlayerMoney* wallet = PlayerBehaviour::CurrentWallet();
    return wallet != nullptr && wallet->currentMoney >= currentPrice && timerStart > startTime;
}

ChargeStep DropNextBill(float& timerThrow, float timeToThrow, float deltaTime, int price,
                        int& currentPrice, int& moneyAjust) {
    timerThrow += deltaTime;
    // Tested before the timer, so the call after the last bill completes the purchase without
    // another wait.
    if (currentPrice <= 0) {
        return ChargeStep::PaidInFull;
    }
    // A failed payment leaves the timer run out, so the next call tries again at once.
    if (timerThrow <= timeToThrow ||
        !PayNextBill(PlayerBehaviour::CurrentWallet(), price, currentPrice, moneyAjust)) {
        return ChargeStep::Waiting;
    }
    timerThrow = 0.0f;
    return ChargeStep::BillPaid;
}

void ThrowPaidBill(const engine::PrefabRef& bill, engine::Component& pad) {
    PlayerMoney* wallet = PlayerBehaviour::CurrentWallet();
    engine::SceneObject* spawnPoint = wallet != nullptr ? wallet->moneySpawnPoint.get() : nullptr;
    if (!bill || spawnPoint == nullptr) {
        return;
    }
    engine::SceneObject* copy = bill->Instantiate(pad.world(), spawnPoint->transform().position(),
                                                  pad.transform().rotation());
    if (MagnetMoney* flying = copy->GetComponent<MagnetMoney>()) {
        flying->objectToFollow = &pad.gameObject();
    }
}
