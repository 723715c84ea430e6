#pragma once

#include "engine/data/Prefab.h"

namespace engine {
class Component;
}

class PlayerMoney;

// One step of paying a price bill by bill from the avatar's wallet, as every buy pad
// pays: a whole bill while the rest of the price covers one, then the last, partial
// bill. `currentPrice` is what is still owed, `moneyAjust` what the whole bills paid.
// False, and nothing changes, when the wallet has no bill to pay with.
bool PayNextBill(PlayerMoney* wallet, int price, int& currentPrice, int& moneyAjust);

// One frame of the delay before a pad starts charging: `timerStart` grows by
// `deltaTime`; true once it is past `startTime` and the avatar's wallet covers what is
// still owed.
bool ChargeDelayPassed(float& timerStart, float startTime, float deltaTime, int currentPrice);

// What one frame of a pad's bill timer came to.
enum class ChargeStep {
    Waiting,     // the timer still runs, or the wallet has no bill
    BillPaid,    // one bill left the wallet and the timer starts over
    PaidInFull,  // nothing is owed any more
};

// One frame of the time between bills: `timerThrow` grows by `deltaTime`; past
// `timeToThrow` one bill is paid as PayNextBill pays it. The pad then shows what it
// took and throws the bill, or completes its purchase.
ChargeStep DropNextBill(float& timerThrow, float timeToThrow, float deltaTime, int price,
                        int& currentPrice, int& moneyAjust);

// The paid bill flies from the avatar's money spawn point to the pad that took it; nothing
// flies without a bill template or a spawn point.
void ThrowPaidBill(const engine::PrefabRef& bill, engine::Component& pad);

// StartDropMoney as every buy pad runs it, on the pad's own timerThrow, timeToThrow, price,
// currentPrice and moneyAjust: after a paid bill the pad's `showPaid` shows and keeps what
// it took, then `bill` flies to the pad; once nothing is owed its `purchase` completes it.
template <class Pad>
void RunBillTimer(Pad& pad, const engine::PrefabRef& bill, void (Pad::*showPaid)(),
                  void (Pad::*purchase)()) {
    const ChargeStep step = DropNextBill(pad.timerThrow, pad.timeToThrow, pad.time().deltaTime,
                                         pad.price, pad.currentPrice, pad.moneyAjust);
    if (step == ChargeStep::PaidInFull) {
        (pad.*purchase)();
    } else if (step == ChargeStep::BillPaid) {
        (pad.*showPaid)();
        ThrowPaidBill(bill, pad);
    }
}
