/*
 * Answers the questions an automatic player asks of the running game: where to go, whom to punch,
 * what to buy, how much is in the wallet. Scan has to run after a scene load, because it collects
 * the references that most queries go through. The queries then read the game's fields at the
 * moment of the call, so wallet or queue changes show without another scan. An object found by
 * Scan may be gone later, so queries test a reference before using it and fall back to null, zero,
 * false or an empty step.
 */
#include "sim/GymView.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/GroundDistance.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/boosts/PropManager.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"
#include "game/money/MoneyCollectible.h"
#include "game/offline/WelcomeBack.h"
#include "game/people/AllQueues.h"
#include "game/people/Client.h"
#include "game/people/ClientTiredness.h"
#include "game/people/PeopleBasics.h"
#include "game/people/PeopleManager.h"
#include "game/people/Qmanager.h"
#include "game/player/Player_Basics.h"
#include "game/stations/BuyRooms.h"
#include "game/stations/GymEquipment.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialManager.h"

namespace {

using engine::DistanceXZ;

// Followers keep 4 units behind the avatar: led this far past the entrance volume they
// have crossed into it, and led this far out before it they have left it.
constexpr float kLeadInside = 4.0f;
// Both leads are measured from the face of the volume, not from its centre. With followers 4 units
// behind, 6 units out leaves them about 2 units clear of it, while 4 units in brings them up to
// its inner face.
constexpr float kLeadOutside = 6.0f;

// Takes null, so the result of a reference can be passed straight in. An object already marked for
// destruction is refused although it can still be reached.
bool Live(const engine::Component* component) {
    return component != nullptr && component->isActiveAndEnabled() &&
           !component->gameObject().destroying();
}

bool Within(const engine::SceneObject* object, const engine::SceneObject& ancestor) {
    return object != nullptr && object->transform().IsChildOf(ancestor.transform());
}

}  // namespace

GymView::GymView(engine::World& world) : world_(world) {}

// Starts from empty lists, so a second scan doesn't keep entries of the previous scene. The avatar
// alone decides the result: the manager, props, entrance and the rest may be missing, and the
// queries that need them then report nothing.
bool GymView::Scan() {
    catalog_.Scan(world_);
    avatar_.reset(PlayerBehaviour::Instance());
    tutorialManager_.reset(TutorialManager::Instance());
    props_.reset(PropManager::instance());
    welcomeBack_.reset(world_.FindObjectOfType<WelcomeBack>());
    entrance_.reset(world_.FindWithTag("EndFollow"));
    steps_.clear();
    placedBills_.clear();
    buttons_.clear();
    // The lists keep the world's object order, which matters for the tutorial steps: the first one
    // with something to do is the one followed.
    for (const auto& object : world_.objects()) {
        for (const auto& owned : object->components()) {
            engine::Component* component = owned.get();
            if (auto* step = dynamic_cast<Tutorial*>(component)) {
                steps_.emplace_back(step);
            } else if (auto* bill = dynamic_cast<MoneyCollectible*>(component)) {
                placedBills_.emplace_back(bill);
            } else if (auto* button = dynamic_cast<engine::Button*>(component)) {
                buttons_.emplace_back(button);
            }
        }
    }
    return avatar_.get() != nullptr;
}

const engine::PreferenceStore& GymView::prefs() const {
    return world_.prefs();
}

// Without an avatar this gives the origin, which looks like a real position, so the result of Scan
// has to be checked first.
glm::vec3 GymView::avatarPosition() const {
    const PlayerBehaviour* avatar = avatar_.get();
    return avatar != nullptr ? avatar->transform().position() : glm::vec3(0.0f);
}

int GymView::money() const {
    const PlayerBehaviour* avatar = avatar_.get();
    const PlayerMoney* wallet = avatar != nullptr ? avatar->playerMoney.get() : nullptr;
    return wallet != nullptr ? wallet->currentMoney : 0;
}

int GymView::followers() const {
    const PlayerBehaviour* avatar = avatar_.get();
    const Player_Basics* basics = avatar != nullptr ? avatar->player_Basics.get() : nullptr;
    return basics != nullptr ? basics->peoplesFollowing : 0;
}

// A missing avatar gives a limit of 0, the same as having no room for followers.
int GymView::followerLimit() const {
    const PlayerBehaviour* avatar = avatar_.get();
    const Player_Basics* basics = avatar != nullptr ? avatar->player_Basics.get() : nullptr;
    return basics != nullptr ? basics->maxNumOfpeoplesFollowing : 0;
}

bool GymView::tutorialDone() const {
    return prefs().GetInt(SavedKeys::kTutorialDone) == 1;
}

// The done flag is saved by step 6 already; the steps still shown after it (the last one
// brings up the upgrade pads) are followed all the same.
GymView::TutorialStep GymView::CurrentTutorialStep() const {
    TutorialStep none;
    const TutorialManager* manager = tutorialManager_.get();
    // While the manager is live and its count is unfinished, recruiting goes before the step
    // objects, which are not looked at in this branch.
    if (!tutorialDone() && Live(manager) && !manager->completeTutorial) {
        TutorialStep bring;
        bring.kind = TutorialStep::Kind::BringPeople;
        // With maxPeopleGeted 3 and qtdPeopleGeted 1, two people are still wanted. At zero or
        // below there is nothing to bring, so the empty step is returned instead.
        bring.peopleWanted = manager->maxPeopleGeted - manager->qtdPeopleGeted;
        return bring.peopleWanted > 0 ? bring : none;
    }
    for (const engine::Ref<Tutorial>& ref : steps_) {
        const Tutorial* step = ref.get();
        if (!Live(step)) {
            continue;
        }
        const TutorialStep found = StepOf(*step);
        // A live step can still have nothing to do, for example when its item is already bought;
        // the search then moves on to the next one.
        if (found.kind != TutorialStep::Kind::None) {
            return found;
        }
    }
    return none;
}

// Which step an object is, by its name as the tutorial tells them apart.
GymView::TutorialStep GymView::StepOf(const Tutorial& step) const {
    TutorialStep found;
    const std::string& name = step.gameObject().name();
    if (name == "Tutorial 2 - Register" || name == "Tutorial 7 - complete") {
        found.kind = TutorialStep::Kind::Spot;
        found.where = VolumeCentre(step.gameObject());
    } else if (name == "Tutorial 3 - Buy locker" || name == "Tutorial 4 - buy gym" ||
               name == "Tutorial 6 - buy gym") {
        // Step 6 refers to the selling component itself, whereas steps 3 and 4 refer to an object
        // in the scene that has to be matched to a pad.
        found.item = name == "Tutorial 6 - buy gym" ? ItemSoldBy(step.gymRef.get())
                                                    : ItemWhoseProps(step.objectRef.get());
        if (found.item >= 0) {
            const GymCatalog::State state =
                catalog_.Read(catalog_.items()[static_cast<size_t>(found.item)], prefs());
            // When the item is missing or already complete, kind stays None although item is set,
            // so callers must go by kind and not by item.
            if (state.exists && !state.complete) {
                found.kind = TutorialStep::Kind::Buy;
                found.where = state.standAt;
            }
        }
    } else if (name == "Tutorial 5 - punch lazy") {
        const GymEquipment* equipment = step.gymRef.get();
        Client* client = equipment != nullptr ? equipment->claimedBy.get() : nullptr;
        // The station's claimed client is the only one considered here, not the nearest tired one.
        if (client != nullptr && Punchable(*client)) {
            found.kind = TutorialStep::Kind::Punch;
            found.client = client;
            found.where = client->transform().position();
        } else if (client != nullptr) {
            // The client isn't tired yet, so the avatar is sent to the equipment to wait. The
            // client field stays null, since there is nobody to punch.
            found.kind = TutorialStep::Kind::WaitForClient;
            found.where = equipment->transform().position();
        }
    }
    return found;
}

// The pad whose props the step watches: its propsToGone, or the pad inside them.
int GymView::ItemWhoseProps(const engine::SceneObject* props) const {
    if (props == nullptr) {
        return -1;
    }
    const auto& items = catalog_.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto* pad = dynamic_cast<const BuyRooms*>(items[i].seller.get());
        if (pad == nullptr) {
            continue;
        }
        // The reference may point at the pad's props, the pad itself, a parent of the pad or
        // something below it, so all four relations count as a match. When several pads fit, the
        // first in catalog order wins.
        if (pad->propsToGone.get() == props || &pad->gameObject() == props ||
            Within(&pad->gameObject(), *props) || Within(props, pad->gameObject())) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int GymView::ItemSoldBy(const engine::Component* seller) const {
    const auto& items = catalog_.items();
    for (size_t i = 0; i < items.size(); ++i) {
        // The null test keeps a missing seller from matching a catalog entry whose own reference
        // has become null.
        if (seller != nullptr && items[i].seller.get() == seller) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool GymView::Punchable(const Client& client) {
    if (client.isDead() || !client.isActiveAndEnabled()) {
        return false;
    }
    // Tiredness may sit on a child object, so the search goes below the client too. A client
    // without that component can't be punched.
    const ClientTiredness* tiredness =
        client.gameObject().GetComponentInChildren<ClientTiredness>();
    return tiredness != nullptr && tiredness->isTiredness;
}

// Distance is taken on the ground plane, so height plays no part. Of two clients equally far away,
// the one earlier in npcList is kept.
Client* GymView::NearestTiredClient(const glm::vec3& from) const {
    const PropManager* props = props_.get();
    if (props == nullptr) {
        return nullptr;
    }
    Client* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const engine::Ref<engine::SceneObject>& entry : props->npcList) {
        const engine::SceneObject* object = entry.get();
        Client* client = object != nullptr ? object->GetComponent<Client>() : nullptr;
        if (client == nullptr || !Punchable(*client)) {
            continue;
        }
        const float distance = DistanceXZ(from, client->transform().position());
        if (distance < best) {
            best = distance;
            nearest = client;
        }
    }
    return nearest;
}

// Goes through the bills in the prop manager's moneyList and those found by Scan with one shared
// filter. With a bill of 5 at 3 units and one of 10 at 7 units, it returns the first and writes
// 15. The total is written even when no bill is left, as 0, and valueOfAll may be null if only the
// bill matters.
MoneyCollectible* GymView::NearestBill(const glm::vec3& from, int* valueOfAll) const {
    MoneyCollectible* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    int value = 0;
    auto consider = [&](MoneyCollectible* bill) {
        // A bill counts toward the total only if it could also be chosen, so both results describe
        // the same set.
        if (!Live(bill) || bill->collected || !bill->runOnce) {
            return;
        }
        value += bill->moneyToGive;
        const float distance = DistanceXZ(from, bill->transform().position());
        if (distance < best) {
            best = distance;
            nearest = bill;
        }
    };
    if (const PropManager* props = props_.get()) {
        for (const engine::Ref<engine::SceneObject>& entry : props->moneyList) {
            const engine::SceneObject* object = entry.get();
            consider(object != nullptr ? object->GetComponent<MoneyCollectible>() : nullptr);
        }
    }
    for (const engine::Ref<MoneyCollectible>& bill : placedBills_) {
        consider(bill.get());
    }
    if (valueOfAll != nullptr) {
        *valueOfAll = value;
    }
    return nearest;
}

// The manager is asked for its people on each call, so walkers who appeared after the last scan
// are found too.
PeopleBasics* GymView::NearestWalker(const glm::vec3& from) const {
    const PeopleManager* manager = PeopleManager::Instance();
    if (manager == nullptr) {
        return nullptr;
    }
    PeopleBasics* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const engine::Ref<PeopleBasics>& ref : manager->peoples) {
        PeopleBasics* person = ref.get();
        // People already following the avatar or the attendant are left out, as they need no
        // recruiting.
        if (!Live(person) || !person->canIFollow || !person->runOnce || person->following ||
            person->followingAttendent) {
            continue;
        }
        const float distance = DistanceXZ(from, person->transform().position());
        if (distance < best) {
            best = distance;
            nearest = person;
        }
    }
    return nearest;
}

// currentSlots counts the places taken, not those left: with 10 slots and 4 taken, the result is
// 6. Queue 2 is the reception.
int GymView::receptionRoom() const {
    const AllQueues* queues = AllQueues::Instance();
    const Qmanager* reception = queues != nullptr ? queues->GetQueue(2) : nullptr;
    return reception != nullptr ? reception->slots - reception->currentSlots : 0;
}

int GymView::receptionQueued() const {
    const AllQueues* queues = AllQueues::Instance();
    const Qmanager* reception = queues != nullptr ? queues->GetQueue(2) : nullptr;
    return reception != nullptr ? reception->currentSlots : 0;
}

// Draws a line through the centre of the entrance toward the start of the reception queue and
// places one point on each side of the volume. On false neither output is written, so callers must
// test the result first.
bool GymView::Entrance(glm::vec3* outside, glm::vec3* inside) const {
    const engine::SceneObject* entrance = entrance_.get();
    const AllQueues* queues = AllQueues::Instance();
    const Qmanager* reception = queues != nullptr ? queues->GetQueue(2) : nullptr;
    if (entrance == nullptr || reception == nullptr) {
        return false;
    }
    const engine::Collider* volume = entrance->GetComponent<engine::Collider>();
    if (volume == nullptr) {
        return false;
    }
    const engine::Bounds bounds = volume->WorldBounds();
    glm::vec3 door = (bounds.min + bounds.max) * 0.5f;
    // Both points lie at the height of the volume's underside, not at its middle.
    door.y = bounds.min.y;
    glm::vec3 in = reception->startPos - door;
    in.y = 0.0f;
    // A queue that starts right at the door gives no direction, and normalizing a vector of nearly
    // zero length would yield unusable coordinates.
    if (glm::length(in) < 1e-3f) {
        return false;
    }
    in = glm::normalize(in);
    const glm::vec3 half = (bounds.max - bounds.min) * 0.5f;
    // Half the box's extent along the walking direction, which holds for slanted approaches too.
    // With half sizes 2 in x and 0.5 in z and a direction of (0.6, 0.8), it is 1.2 + 0.4 = 1.6, so
    // the points lie 7.6 units before the centre and 5.6 past it.
    const float depth = std::abs(in.x) * half.x + std::abs(in.z) * half.z;
    *outside = door - in * (depth + kLeadOutside);
    *inside = door + in * (depth + kLeadInside);
    return true;
}

PropManager* GymView::props() const {
    return props_.get();
}

// Both the target and the operation must match, since several components can offer the same
// operation. A hidden button is returned as well, so a caller who wants to press it must check
// that it is active.
engine::Button* GymView::ButtonFor(const engine::Component* target, const char* operation) const {
    for (const engine::Ref<engine::Button>& ref : buttons_) {
        engine::Button* button = ref.get();
        if (button != nullptr && target != nullptr && button->onClick.target() == target &&
            button->onClick.operationName() == operation) {
            return button;
        }
    }
    return nullptr;
}

// Finds a panel's alternative to a known choice. Unlike ButtonFor it skips inactive buttons, and
// with several candidates it gives the first in scan order.
engine::Button* GymView::OtherButtonUnder(const engine::SceneObject* panel,
                                          const char* operation) const {
    if (panel == nullptr) {
        return nullptr;
    }
    for (const engine::Ref<engine::Button>& ref : buttons_) {
        engine::Button* button = ref.get();
        if (button != nullptr && button->isActiveAndEnabled() &&
            Within(&button->gameObject(), *panel) && button->onClick.operationName() != operation) {
            return button;
        }
    }
    return nullptr;
}
