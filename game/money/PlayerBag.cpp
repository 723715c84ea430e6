#include "game/money/PlayerBag.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/money/MoneyCollectible.h"
#include "game/stations/GymEquipment.h"

namespace {

constexpr float kAddDelay = 0.2f;
constexpr float kRemoveInterval = 0.05f;
const glm::vec3 kBillHeight{0.0f, 0.3f, 0.0f};
// Bills lie across the avatar's back.
const glm::quat kBillTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));

}  // namespace

void PlayerBag::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().GetComponent<MoneyCollectible>() != nullptr) {
        StartRoutine(AddMoneyBag());
    }
    if (other.gameObject().GetComponent<GymEquipment>() != nullptr) {
        StartRoutine(DestroyMoneys());
    }
}

engine::Routine PlayerBag::AddMoneyBag() {
    co_await engine::WaitSeconds{kAddDelay};
    engine::SceneObject* base = moneyBag.get();
    if (base == nullptr || !moneyPrefab) {
        co_return;
    }
    ForgetUnreachableBills();
    engine::SceneObject* bill =
        moneyPrefab->Instantiate(world(), base->transform().position() + offSet, kBillTurn);
    bill->transform().SetParent(&base->transform(), true);
    moneys.emplace_back(bill);
    if (maxShownBills > 0 &&
        offSet.y >= kBillHeight.y * (static_cast<float>(maxShownBills) - 0.5f)) {
        bill->SetActive(false);
        co_return;
    }
    offSet += kBillHeight;
}

// Walks down from the bill on top at the start and stops at the first one already gone;
// bills added meanwhile lie above the start and stay.
engine::Routine PlayerBag::DestroyMoneys() {
    // Counted out even when the routine is stopped halfway.
    struct WalkUnderWay {
        int& walks;
        explicit WalkUnderWay(int& count) : walks(count) { ++walks; }
        ~WalkUnderWay() { --walks; }
    } underWay(clearingWalks_);
    for (size_t i = moneys.size(); i > 0; --i) {
        engine::SceneObject* bill = moneys[i - 1].get();
        if (bill == nullptr) {
            break;
        }
        world().Destroy(bill);
        co_await engine::WaitSeconds{kRemoveInterval};
        offSet = glm::vec3(0.0f);
    }
}

// No walk can pass a bill that is gone, so everything from the highest such bill down is
// dropped from the list, keeping it short over a long game. Only done while no walk holds
// a place in the list.
void PlayerBag::ForgetUnreachableBills() {
    if (clearingWalks_ > 0) {
        return;
    }
    for (size_t i = moneys.size(); i > 0; --i) {
        if (!moneys[i - 1]) {
            moneys.erase(moneys.begin(), moneys.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

PUMPWICK_COMPONENT(PlayerBag, [](auto& c) {
    c.field("moneyPrefab", &PlayerBag::moneyPrefab)
        .field("moneyBag", &PlayerBag::moneyBag)
        .field("maxShownBills", &PlayerBag::maxShownBills);
});
