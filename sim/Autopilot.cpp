/*
 * Plays the game unattended by choosing one plan at a time and carrying it out. BeforeFrame binds
 * to the current scene, decides every few frames and carries the plan out on each bound frame.
 * Choose gathers candidates through Proposed, where the lowest priority number wins, and Decide
 * keeps an unfinished plan unless something more urgent turns up. The view and the catalogue
 * supply the game's state, while the driver does the walking and tapping. Plans that run out of
 * time go on a cooldown that the later proposals consult.
 */
#include "sim/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GroundDistance.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/boosts/PropManager.h"
#include "game/money/MoneyCollectible.h"
#include "game/offline/WelcomeBack.h"
#include "game/people/Client.h"
#include "game/people/PeopleBasics.h"

namespace {

using engine::DistanceXZ;

// Decisions a few times a second: often enough to react, rarely enough to cost nothing.
constexpr int kFramesPerDecision = 15;
constexpr int kFramesPerRebindTry = 30;

// Priorities, most urgent first. Buying comes before punching: a late gym always has a
// tired client somewhere, and a purchase takes only seconds.
constexpr int kTutorialPriority = 0;
constexpr int kDeliverPriority = 1;
constexpr int kBuyPriority = 2;
// Recruiting has two ranks: an empty reception lifts it above punching, otherwise it comes after
// punching and after saving up for a purchase.
constexpr int kStarvedRecruitPriority = 3;
constexpr int kPunchPriority = 4;
// Collecting bills towards something on sale that is still too dear; kCollectPriority is the same
// work without that need.
constexpr int kAffordPriority = 5;
constexpr int kRecruitPriority = 6;
constexpr int kCollectPriority = 7;
constexpr int kWaitPriority = 8;

// With nobody waiting at the reception for this long, bringing people in comes first.
constexpr double kStarvedAfter = 45.0;
// How long a plan that ran out of time is remembered; punching, purchases and collecting check it
// before they are proposed.
constexpr double kCooldownSeconds = 30.0;
constexpr double kTapInterval = 0.3;
// A rewarded video answers on the next frame; no second request before that.
constexpr double kOfferTapInterval = 1.0;
constexpr double kWaitSeconds = 3.0;
// Followers that have not gone in by then are walked out and in again.
constexpr double kDeliverPatience = 5.0;
constexpr float kPadReach = 0.25f;
constexpr float kRecruitReach = 1.0f;

// An object under a hidden parent counts as hidden, even if it is active itself.
bool Shown(const engine::SceneObject* object) {
    return object != nullptr && object->activeInHierarchy();
}

}  // namespace

Autopilot::Autopilot(engine::World& world, bool watchAds)
    : world_(world), watchAds_(watchAds), view_(world), driver_(world) {}

// The timers here all read the world's clock, so limits and cooldowns are counted in game seconds.
double Autopilot::now() const {
    return world_.time().time;
}

std::string Autopilot::taskName() const {
    switch (plan_.task) {
        case Task::None:
            return "none";
        case Task::Spot:
            return "tutorial";
        case Task::Buy:
        case Task::Upgrade: {
            const auto& items = catalog().items();
            // An item outside the catalogue gives a plain "buy" instead of reading past the list.
            return plan_.item >= 0 && plan_.item < static_cast<int>(items.size())
                       ? "buy " + items[static_cast<size_t>(plan_.item)].name
                       : "buy";
        }
        case Task::Punch:
            return "punch";
        case Task::Collect:
            return "collect";
        case Task::Recruit:
            return "recruit";
        case Task::Deliver:
            return "deliver";
        case Task::Wait:
            return "wait";
    }
    return "none";
}

void Autopilot::BeforeFrame() {
    // A new scene invalidates what was bound before. Setting the countdown to zero makes the first
    // attempt happen on this same frame.
    if (world_.sceneGeneration() != boundGeneration_) {
        bound_ = false;
        boundGeneration_ = world_.sceneGeneration();
        framesToRebind_ = 0;
    }
    if (!bound_) {
        if (framesToRebind_-- > 0) {
            return;
        }
        framesToRebind_ = kFramesPerRebindTry;
        Rebind();
        if (!bound_) {
            return;
        }
    }
    // After a decision the counter stands at 15, so fifteen frames pass with Carry alone before
    // the next one.
    if (framesToDecision_-- <= 0) {
        framesToDecision_ = kFramesPerDecision;
        Decide();
    }
    Carry();
}

void Autopilot::Rebind() {
    // The plan and the cooldowns refer to objects of the earlier scene, so both are dropped before
    // scanning again.
    plan_ = Plan();
    cooldowns_.Clear();
    // Binding the driver is tried only after a successful scan, and both must succeed before any
    // plan is made.
    bound_ = view_.Scan() && driver_.Bind();
    // The starvation clock restarts here, so a fresh scene gets its full 45 seconds before
    // recruiting becomes urgent.
    lastRecruitAt_ = now();
}

void Autopilot::Decide() {
    // An answered panel uses up this decision; the current plan stays and is carried on.
    if (AnswerPanels()) {
        return;
    }
    const Plan best = Choose();
    const bool running = plan_.task != Task::None;
    if (running && !Finished(plan_) && now() - plan_.startedAt > TimeLimit(plan_)) {
        CoolDown(plan_);
        plan_ = Plan();
    }
    // The plan may just have been cleared for running out of time, so its task is tested again
    // here.
    if (running && plan_.task != Task::None && !Finished(plan_)) {
        const bool same = best.task == plan_.task && best.item == plan_.item &&
                          best.target.get() == plan_.target.get();
        // Only a strictly more urgent plan interrupts. While punching (4), a purchase (2) takes
        // over, but recruiting at 6 has to wait.
        if (same || best.priority >= plan_.priority) {
            return;
        }
    }
    plan_ = best;
    plan_.startedAt = now();
    if (plan_.task == Task::Recruit) {
        // The starvation clock counts from the start of the latest recruiting plan, not from its
        // success.
        lastRecruitAt_ = now();
    }
}

// Offers and popups come first: they cover the screen until answered. The welcome-back
// card lies over everything else, so it is answered before anything under it.
bool Autopilot::AnswerPanels() {
    PropManager* props = view_.props();
    // Between taps the panels are left alone and false is returned, so planning goes on in the
    // meantime.
    if (props == nullptr || now() < nextTapAt_) {
        return false;
    }
    engine::Button* button = nullptr;
    if (const WelcomeBack* card = view_.welcomeBack(); card != nullptr && card->cardOpen()) {
        // While the video is pending, true is returned without a tap, which holds back both a
        // second request and new plans.
        if (card->waitingForVideo()) {
            return true;
        }
        button = view_.ButtonFor(card, watchAds_ ? "CollectDouble" : "Collect");
    } else if (Shown(props->ui.get())) {
        button = view_.ButtonFor(props, watchAds_ ? "Yes" : "No");
    } else if (Shown(props->AddMoneyPup.get())) {
        // Without ads the popup has to be dismissed, so the button under it that is not "AddMoney"
        // is pressed.
        button = watchAds_ ? view_.ButtonFor(props, "AddMoney")
                           : view_.OtherButtonUnder(props->AddMoneyPup.get(), "AddMoney");
    }
    if (button == nullptr || !button->isActiveAndEnabled()) {
        return false;
    }
    driver_.Tap(*button);
    nextTapAt_ = now() + kOfferTapInterval;
    return true;
}

bool Autopilot::Proposed(Plan* best, const Plan& candidate) const {
    if (candidate.task == Task::None) {
        return false;
    }
    // On equal priority the earlier proposal stays, so the order of the calls in Choose settles
    // ties.
    if (best->task == Task::None || candidate.priority < best->priority) {
        *best = candidate;
        return true;
    }
    return false;
}

Autopilot::Plan Autopilot::Choose() const {
    Plan best;
    const glm::vec3 at = view_.avatarPosition();
    // A tutorial that is not done counts even between steps, which keeps ordinary purchases and
    // urgent recruiting off until it ends.
    const bool tutorial = !view_.tutorialDone() ||
                          view_.CurrentTutorialStep().kind != GymView::TutorialStep::Kind::None;
    if (tutorial) {
        ProposeTutorial(&best);
    }
    const int followers = view_.followers();
    // Delivery outranks ordinary recruiting, so without this check the first follower would end
    // the gathering and be walked in alone.
    const bool gathering = plan_.task == Task::Recruit && !Finished(plan_);
    if (followers > 0 && !gathering && view_.receptionRoom() > 0) {
        glm::vec3 outside, inside;
        if (view_.Entrance(&outside, &inside)) {
            Plan deliver;
            deliver.task = Task::Deliver;
            deliver.priority = kDeliverPriority;
            deliver.where = inside;
            deliver.reach = 0.5f;
            Proposed(&best, deliver);
        }
    }
    // Targets are looked up with item -1; purchases do the reverse and pass an item with no
    // target.
    if (Client* client = view_.NearestTiredClient(at);
        client != nullptr && !CoolingDown(-1, client)) {
        Plan punch;
        punch.task = Task::Punch;
        punch.priority = kPunchPriority;
        punch.target.reset(client);
        punch.reach = 0.0f;
        Proposed(&best, punch);
    }
    if (!tutorial) {
        ProposePurchase(&best);
    }
    // Followers already claim places: with 5 free and 2 following, room is 3 and the wanted total
    // is 5, or 4 if the follower limit is 4.
    const int room = view_.receptionRoom() - followers;
    const bool starved =
        view_.receptionQueued() == 0 && now() - lastRecruitAt_ > kStarvedAfter && !tutorial;
    if (room > 0) {
        ProposeRecruit(&best, std::min(view_.followerLimit(), followers + room),
                       starved ? kStarvedRecruitPriority : kRecruitPriority);
    }
    ProposeCollect(&best, kCollectPriority);
    // Waiting outside the entrance is only for when nothing else was proposed.
    if (best.task == Task::None) {
        glm::vec3 outside, inside;
        if (view_.Entrance(&outside, &inside)) {
            best.task = Task::Wait;
            best.priority = kWaitPriority;
            best.where = outside;
            best.reach = 0.5f;
        }
    }
    return best;
}

void Autopilot::ProposeTutorial(Plan* best) const {
    const GymView::TutorialStep step = view_.CurrentTutorialStep();
    Plan plan;
    plan.priority = kTutorialPriority;
    switch (step.kind) {
        case GymView::TutorialStep::Kind::BringPeople:
            // The wanted number is a total, so people already following are added: 1 follower and
            // a step asking for 2 gives 3, capped by the limit.
            ProposeRecruit(best,
                           std::min(view_.followerLimit(), view_.followers() + step.peopleWanted),
                           kTutorialPriority);
            return;
        case GymView::TutorialStep::Kind::Spot:
            plan.task = Task::Spot;
            plan.where = step.where;
            break;
        case GymView::TutorialStep::Kind::Buy: {
            const auto& item = catalog().items()[static_cast<size_t>(step.item)];
            const GymCatalog::State state = catalog().Read(item, view_.prefs());
            if (state.price <= view_.money()) {
                plan.task = Task::Buy;
                plan.item = step.item;
                plan.reach = kPadReach;
            } else {
                // When the wallet cannot cover the step, collecting takes over the tutorial's own
                // priority, so other work does not displace it.
                ProposeCollect(best, kTutorialPriority);
                return;
            }
            break;
        }
        case GymView::TutorialStep::Kind::Punch:
            plan.task = Task::Punch;
            plan.target.reset(step.client);
            plan.reach = 0.0f;
            break;
        case GymView::TutorialStep::Kind::WaitForClient:
        case GymView::TutorialStep::Kind::None:
            return;
    }
    Proposed(best, plan);
}

// The cheapest thing on sale the wallet covers (the tutorial's pads are its own task).
void Autopilot::ProposePurchase(Plan* best) const {
    const auto& items = catalog().items();
    const int money = view_.money();
    int cheapest = -1;
    int cheapestPrice = std::numeric_limits<int>::max();
    int cheapestUnaffordable = std::numeric_limits<int>::max();
    for (size_t i = 0; i < items.size(); ++i) {
        const GymCatalog::State state = catalog().Read(items[i], view_.prefs());
        if (!state.offered || CoolingDown(static_cast<int>(i), nullptr)) {
            continue;
        }
        // With 100 in the wallet and prices of 80, 60 and 150, the 60 is chosen. The 150 would
        // matter only if nothing were affordable.
        if (state.price > money) {
            cheapestUnaffordable = std::min(cheapestUnaffordable, state.price);
        } else if (state.price < cheapestPrice) {
            cheapestPrice = state.price;
            cheapest = static_cast<int>(i);
        }
    }
    if (cheapest >= 0) {
        Plan plan;
        const GymCatalog::Kind kind = items[static_cast<size_t>(cheapest)].kind;
        // Upgrade rows and hires need their buttons pressed, which Carry does only for
        // Task::Upgrade; for Task::Buy it just stands on the spot.
        plan.task = kind == GymCatalog::Kind::UpgradeRow || kind == GymCatalog::Kind::Hire
                        ? Task::Upgrade
                        : Task::Buy;
        plan.priority = kBuyPriority;
        plan.item = cheapest;
        plan.reach = kPadReach;
        Proposed(best, plan);
    } else if (cheapestUnaffordable != std::numeric_limits<int>::max()) {
        ProposeCollect(best, kAffordPriority);
    }
}

void Autopilot::ProposeCollect(Plan* best, int priority) const {
    MoneyCollectible* bill = view_.NearestBill(view_.avatarPosition(), nullptr);
    if (bill == nullptr || CoolingDown(-1, bill)) {
        return;
    }
    Plan plan;
    plan.task = Task::Collect;
    plan.priority = priority;
    plan.target.reset(bill);
    plan.reach = 0.1f;
    Proposed(best, plan);
}

void Autopilot::ProposeRecruit(Plan* best, int wanted, int priority) const {
    if (wanted <= view_.followers()) {
        return;
    }
    Plan plan;
    plan.task = Task::Recruit;
    plan.priority = priority;
    // No walker is named here; Carry picks the nearest and replaces it as people stop being
    // available.
    plan.wanted = wanted;
    plan.reach = kRecruitReach;
    Proposed(best, plan);
}

bool Autopilot::Finished(const Plan& plan) const {
    switch (plan.task) {
        case Task::None:
            return true;
        case Task::Spot: {
            const GymView::TutorialStep step = view_.CurrentTutorialStep();
            // A later spot step more than half a unit away is a new errand, so the old plan ends
            // even though the kind is the same.
            return step.kind != GymView::TutorialStep::Kind::Spot ||
                   DistanceXZ(step.where, plan.where) > 0.5f;
        }
        case Task::Buy: {
            const GymCatalog::State state =
                catalog().Read(catalog().items()[static_cast<size_t>(plan.item)], view_.prefs());
            // A purchase ends when the item is no longer on sale, which includes having been
            // bought, or when the wallet no longer covers it.
            return !state.offered || state.price > view_.money();
        }
        case Task::Upgrade: {
            const auto& items = catalog().items();
            const engine::Component* pad = items[static_cast<size_t>(plan.item)].seller.get();
            // The plan covers all rows of the same seller, not just its own item, so one visit
            // goes on until none of them is affordable.
            for (const GymCatalog::Item& item : items) {
                if (pad != nullptr && item.seller.get() == pad) {
                    const GymCatalog::State state = catalog().Read(item, view_.prefs());
                    if (state.offered && state.price <= view_.money()) {
                        return false;
                    }
                }
            }
            return true;
        }
        case Task::Punch: {
            // The cast gives null for an empty target as well, so a client that no longer exists
            // ends the plan.
            const auto* client = dynamic_cast<const Client*>(plan.target.get());
            return client == nullptr || !GymView::Punchable(*client);
        }
        case Task::Collect: {
            const auto* bill = dynamic_cast<const MoneyCollectible*>(plan.target.get());
            return bill == nullptr || bill->collected || !bill->runOnce;
        }
        case Task::Recruit:
            // With room for 4 and 4 followers the difference is 0, so gathering stops even if more
            // were wanted.
            return view_.followers() >= plan.wanted ||
                   view_.receptionRoom() - view_.followers() <= 0;
        case Task::Deliver:
            // With the queue full, followers simply come along until it has room again.
            return view_.followers() == 0 || view_.receptionRoom() <= 0;
        case Task::Wait:
            return now() - plan.startedAt > kWaitSeconds;
    }
    return true;
}

// Limits run from startedAt, which includes the walk. Waiting has no entry of its own because it
// finishes after 3 seconds, well inside the default.
double Autopilot::TimeLimit(const Plan& plan) const {
    switch (plan.task) {
        case Task::Buy:
            return 90.0;
        case Task::Recruit:
            return 60.0;
        case Task::Spot:
        case Task::Upgrade:
        case Task::Deliver:
            return 30.0;
        default:
            return 20.0;
    }
}

void Autopilot::Carry() {
    // A finished plan is replaced on the same frame rather than at the next regular decision, so
    // the avatar does not idle in between.
    if (plan_.task != Task::None && Finished(plan_)) {
        plan_ = Plan();
        Decide();
    }
    switch (plan_.task) {
        case Task::None:
            driver_.Release();
            return;
        case Task::Spot:
        case Task::Wait:
            driver_.WalkTo(plan_.where, plan_.reach);
            return;
        case Task::Buy:
        case Task::Upgrade: {
            // The state is read again on each frame, so the walk follows the place the catalogue
            // gives now.
            const GymCatalog::State state =
                catalog().Read(catalog().items()[static_cast<size_t>(plan_.item)], view_.prefs());
            if (driver_.WalkTo(state.standAt, plan_.reach)) {
                if (plan_.arrivedAt < 0.0) {
                    plan_.arrivedAt = now();
                }
                if (plan_.task == Task::Upgrade) {
                    PressRows();
                }
            }
            return;
        }
        case Task::Punch:
        case Task::Collect: {
            const engine::Component* target = plan_.target.get();
            if (target != nullptr) {
                driver_.WalkTo(target->transform().position(), plan_.reach);
            }
            return;
        }
        case Task::Recruit: {
            const auto* walker = dynamic_cast<const PeopleBasics*>(plan_.target.get());
            // A walker that can no longer be led is swapped for the nearest one, and the plan
            // itself goes on.
            if (walker == nullptr || !walker->canIFollow || !walker->runOnce) {
                plan_.target.reset(view_.NearestWalker(view_.avatarPosition()));
                walker = dynamic_cast<const PeopleBasics*>(plan_.target.get());
            }
            glm::vec3 outside, inside;
            if (walker != nullptr) {
                driver_.WalkTo(walker->transform().position(),
                               std::max(plan_.reach, walker->visionDistance * 0.5f));
            } else if (view_.Entrance(&outside, &inside)) {
                driver_.WalkTo(outside, 0.5f);
            }
            return;
        }
        case Task::Deliver: {
            glm::vec3 outside, inside;
            if (!view_.Entrance(&outside, &inside)) {
                return;
            }
            if (driver_.WalkTo(plan_.where, plan_.reach)) {
                // A negative arrivedAt means not there yet; the patience of 5 seconds counts from
                // the first frame on the spot.
                if (plan_.arrivedAt < 0.0) {
                    plan_.arrivedAt = now();
                } else if (now() - plan_.arrivedAt > kDeliverPatience) {
                    // Walk out and in again so the stragglers cross the entrance.
                    plan_.where = DistanceXZ(plan_.where, inside) < 0.1f ? outside : inside;
                    // Clearing the arrival makes the patience start afresh at the other end of the
                    // entrance.
                    plan_.arrivedAt = -1.0;
                }
            }
            return;
        }
    }
}

// On the pad with its panel open: one affordable row at a time, as a finger would.
void Autopilot::PressRows() {
    // The tap time is shared with AnswerPanels, so answering a panel also delays the next row.
    if (now() < nextTapAt_) {
        return;
    }
    const auto& items = catalog().items();
    const engine::Component* pad = items[static_cast<size_t>(plan_.item)].seller.get();
    for (const GymCatalog::Item& item : items) {
        if (pad == nullptr || item.seller.get() != pad) {
            continue;
        }
        const GymCatalog::State state = catalog().Read(item, view_.prefs());
        engine::Button* button = state.button;
        // The pad opens its panel only after its own delay, so until then every row is passed over
        // and nothing is tapped.
        if (!state.offered || state.price > view_.money() || !Shown(state.panel) ||
            button == nullptr || !button->isActiveAndEnabled() || !button->interactable) {
            continue;
        }
        driver_.Tap(*button);
        nextTapAt_ = now() + kTapInterval;
        // One tap per call: the price and wallet change with a purchase, so the next row is judged
        // from fresh state.
        return;
    }
}

bool Autopilot::CoolingDown(int item, const engine::Component* target) const {
    return cooldowns_.Holds(item, target, now());
}

void Autopilot::CoolDown(const Plan& plan) {
    // The entry carries both the item and the target, whichever the plan used. Added at second
    // 100, it holds until 130.
    cooldowns_.Add(plan.item, plan.target.get(), now() + kCooldownSeconds, now());
}
