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

// The paid bill flies from the avatar's money spawn point to the pad that took it; nothing
// flies without a bill template or a spawn point.
void ThrowPaidBill(const engine::PrefabRef& bill, engine::Component& pad);
