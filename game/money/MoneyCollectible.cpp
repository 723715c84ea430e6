/*
 * Handles a bill from the avatar's touch to its removal. The touch credits the wallet, resets the
 * earner's running sum, and sets collected, which switches on the pull in FixedUpdate. A delayed
 * routine then calls SelfDestruct, which switches the pull off and schedules the object's
 * destruction. The collected and runOnce flags are separate because the pull ends while the credit
 * must stay spent.
 */
#include "game/money/MoneyCollectible.h"

#include "engine/Log.h"
#include "engine/data/Data.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/boosts/PropManager.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/money/ClientBag.h"
#include "game/people/Client.h"
#include "game/player/PlayerTag.h"
#include "game/stations/GymEquipment.h"

namespace {
// Seconds the bill object outlives its graphic once SelfDestruct has run.
constexpr float kRemoveAfterFinish = 1.0f;
}

void MoneyCollectible::Awake() {
    rb = GetComponent<engine::Rigidbody>();
}

void MoneyCollectible::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) {
        return;
    }
    collected = true;
    ResetClientBag();
    // The bill can swing out of the avatar and touch it again; this guard keeps a second entry
    // from paying twice.
    if (runOnce) {
        PlayerBehaviour* hub = PlayerBehaviour::Instance();
        if (::PlayerMoney* wallet = hub != nullptr ? hub->playerMoney.get() : nullptr) {
            wallet->AddMoney(moneyToGive);
        }
        engine::LogInfo("entrei money");
        runOnce = false;
    }
    if (engine::Rigidbody* body = rb.get()) {
        // Without gravity only the pull and any motion it already had steer the bill.
        body->useGravity = false;
    }
    if (engine::SceneObject* hidden = turnOffWhenFollowingPlayer.get()) {
        hidden->SetActive(false);
    }
    feelGone.Invoke();
    StartRoutine(SelfDestructAfterDelay());
}

// The pull toward the avatar: a continuous force, so the bill may overshoot and swing back.
void MoneyCollectible::FixedUpdate() {
    if (!collected) {
        return;
    }
    PlayerBehaviour* hub = PlayerBehaviour::Instance();
    engine::Rigidbody* body = rb.get();
    if (hub == nullptr || body == nullptr) {
        return;
    }
    const glm::vec3 toAvatar = hub->transform().position() - transform().position();
    // Force is proportional to distance, so it weakens as the bill nears the avatar but does not
    // brake it.
    body->AddForce((followPointOffset + toAvatar) * followSpeed * time().fixedDeltaTime);
}

void MoneyCollectible::SelfDestruct() {
    if (PropManager* props = PropManager::instance()) {
        props->RemoveMoney(&gameObject());
    }
    // The object lives on for kRemoveAfterFinish, and FixedUpdate would keep pulling it if this
    // stayed set.
    collected = false;
    if (engine::SceneObject* graphic = destroyGraphic.get()) {
        world().Destroy(graphic);
    }
    world().Destroy(&gameObject(), kRemoveAfterFinish);
}

engine::Routine MoneyCollectible::SelfDestructAfterDelay() {
    co_await engine::WaitSeconds{timeBeforeSelfDestruct};
    SelfDestruct();
}

// The stack this bill came from is being picked up: the client's running sum and the equipment's
// pending-money label start over.
void MoneyCollectible::ResetClientBag() {
    ::Client* earner = client.get();
    // Bills stay behind when their client leaves, so the earner may be gone; then there is no sum
    // left to reset.
    if (earner == nullptr) {
        return;
    }
    if (ClientBag* bag = earner->GetComponent<ClientBag>()) {
        bag->moneyAjust = 0;
    }
    ::GymEquipment* equipment = earner->claimedEquipment.get();
    // The label is reached through the equipment the client holds now, not through the bill's
    // gymEquipment.
    if (equipment != nullptr) {
        if (engine::Text* pending = equipment->_moneyToGetText.get()) {
            pending->SetText("0");
        }
    }
}

PUMPWICK_COMPONENT(MoneyCollectible, [](auto& c) {
    c.field("moneyToGive", &MoneyCollectible::moneyToGive)
        .field("destroyGraphic", &MoneyCollectible::destroyGraphic)
        .field("followSpeed", &MoneyCollectible::followSpeed)
        .field("followPointOffset", &MoneyCollectible::followPointOffset)
        .field("turnOffWhenFollowingPlayer", &MoneyCollectible::turnOffWhenFollowingPlayer)
        .field("timeBeforeSelfDestruct", &MoneyCollectible::timeBeforeSelfDestruct)
        .field("feelGone", &MoneyCollectible::feelGone);
});
