#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ContactSort.h"
#include "engine/physics/detail/Shape.h"
#include "engine/physics/detail/Slide.h"
#include "engine/physics/detail/TriggerGrid.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Most colliders (pads, furniture, people) are two to four units across.
constexpr float kCellSize = 4.0f;

// How many colliders ahead the proxy collection asks for memory: far enough for a load to
// arrive, near enough that it is still cached when reached.
constexpr size_t kLookAhead = 4;

// Leaves go out before enters, so moving from one pad straight onto the next reads in order.
enum class EventKind : uint8_t { Exit, Enter, Stay };

// A pair whose sides are told. A side that leaves physics before it is told (an earlier
// callback of the step disabled or hid it) is cleared, and the pair is told no more.
struct TriggerEvent {
    Collider* first;
    Collider* second;
};

}  // namespace

struct PhysicsWorld::State {
    std::vector<Collider*> colliders;
    // What the trigger grid keeps on each registered collider, by slot: read every step in
    // the collider order, so side by side rather than one in each collider.
    std::vector<detail::RestMark> marks;
    std::vector<Rigidbody*> bodies;
    std::vector<detail::Proxy> proxies;
    std::vector<detail::Contact> found;     // this step's pairs
    std::vector<detail::Contact> overlaps;  // the pairs as of the last step, by key
    std::vector<detail::Contact> sortScratch;
    // This step's events by kind, each list by key: leaves go out first, then enters, then
    // stays. Nothing is freed before the end of the frame, so the pointers hold meanwhile.
    std::vector<TriggerEvent> exits;
    std::vector<TriggerEvent> enters;
    std::vector<TriggerEvent> stays;
    std::vector<detail::Shape> walls;  // what the current character move slides against
    detail::TriggerGrid grid{kCellSize};
    uint32_t nextId = 1;

    void CollectProxies();
    void CompareWithLastStep();
    void Deliver(EventKind kind, const std::vector<TriggerEvent>& events);
    void ForgetEvents(const Collider& collider);
    void GatherSolids(const Bounds& area, const SceneObject& mover);
};

PhysicsWorld::PhysicsWorld(World& world) : Service(world), state_(std::make_unique<State>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) {
    for (Rigidbody* body : state_->bodies) {
        body->Integrate(dt);
    }
    state_->CollectProxies();
    state_->found.clear();
    state_->grid.FindPairs(state_->proxies, state_->found);
    detail::SortByKey(state_->found, state_->sortScratch);
    state_->CompareWithLastStep();
    state_->Deliver(EventKind::Exit, state_->exits);
    state_->Deliver(EventKind::Enter, state_->enters);
    state_->Deliver(EventKind::Stay, state_->stays);
    for (std::vector<TriggerEvent>* events : {&state_->exits, &state_->enters, &state_->stays}) {
        events->clear();
    }
}

void PhysicsWorld::State::CollectProxies() {
    proxies.clear();
    const size_t count = colliders.size();
    for (size_t i = 0; i < count; ++i) {
        // A collider, its object's flags and its pose lie in separate places: asking for
        // those of colliders a few places ahead lets the loads overlap rather than queue.
        if (i + 2 * kLookAhead < count) {
            colliders[i + 2 * kLookAhead]->PrefetchForStep();
        }
        if (i + kLookAhead < count) {
            const SceneObject& ahead = colliders[i + kLookAhead]->gameObject();
            ahead.PrefetchFlags();
            ahead.transform().PrefetchPose();
        }
        Collider* collider = colliders[i];
        const SceneObject& object = collider->gameObject();
        // Marked for destruction: already gone as far as overlaps are concerned.
        if (object.destroying() || !object.activeInHierarchy()) {
            continue;
        }
        // In no category, or meeting none: it can be in no pair, and ends any it was in.
        if (collider->category == 0 || collider->mask == 0) {
            continue;
        }
        const detail::Shape& shape = collider->CachedWorldShape();
        detail::Proxy& proxy = proxies.emplace_back();
        proxy.shape = shape;
        proxy.collider = collider;
        proxy.object = &object;
        proxy.rest = &marks[i];
        proxy.version = collider->shapeCache_.version;
        proxy.id = collider->id_;
        proxy.category = static_cast<uint32_t>(collider->category);
        proxy.mask = static_cast<uint32_t>(collider->mask);
        proxy.trigger = collider->isTrigger;
    }
}

// Both lists are by key, so one merge finds what ended, began and went on.
void PhysicsWorld::State::CompareWithLastStep() {
    const auto event = [](std::vector<TriggerEvent>& events, const detail::Contact& contact) {
        events.push_back({contact.first, contact.second});
    };
    size_t i = 0;
    size_t j = 0;
    while (i < overlaps.size() || j < found.size()) {
        if (j == found.size() || (i < overlaps.size() && overlaps[i].key < found[j].key)) {
            const detail::Contact& gone = overlaps[i++];
            // A side on its way to destruction drops the pair without a leave.
            if (!gone.first->gameObject().destroying() && !gone.second->gameObject().destroying()) {
                event(exits, gone);
            }
        } else if (i == overlaps.size() || found[j].key < overlaps[i].key) {
            event(enters, found[j++]);
        } else {
            event(stays, found[j++]);
            ++i;
        }
    }
    overlaps.swap(found);
}

namespace {

ComponentStep StepOf(EventKind kind) {
    switch (kind) {
        case EventKind::Enter:
            return kTriggerEnterStep;
        case EventKind::Stay:
            return kTriggerStayStep;
        case EventKind::Exit:
            return kTriggerExitStep;
    }
    return kEveryStep;
}

bool BothSides(const TriggerEvent& event) {
    return event.first != nullptr && event.second != nullptr;
}

void Send(EventKind kind, Component& receiver, Collider& other) {
    switch (kind) {
        case EventKind::Enter:
            receiver.OnTriggerEnter(other);
            break;
        case EventKind::Stay:
            receiver.OnTriggerStay(other);
            break;
        case EventKind::Exit:
            receiver.OnTriggerExit(other);
            break;
    }
}

}  // namespace

// Each component of both sides that has the step hears it, until a side leaves physics. An
// object marked for destruction exists until the frame ends, so it still hears this step.
void PhysicsWorld::State::Deliver(EventKind kind, const std::vector<TriggerEvent>& events) {
    const ComponentStep step = StepOf(kind);
    for (const TriggerEvent& event : events) {
        for (int side = 0; side < 2 && BothSides(event); ++side) {
            Collider* self = side == 0 ? event.first : event.second;
            Collider* other = side == 0 ? event.second : event.first;
            const SceneObject& object = self->gameObject();
            if (!object.anyComponentHasStep(step)) {
                continue;
            }
            // Callbacks may add components, so indices rather than iterators.
            const size_t count = object.components().size();
            for (size_t c = 0; c < count && BothSides(event); ++c) {
                Component* receiver = object.components()[c].get();
                if (receiver->hasStep(step) && receiver->alive()) {
                    Send(kind, *receiver, *other);
                }
            }
        }
    }
}

void PhysicsWorld::State::ForgetEvents(const Collider& collider) {
    for (std::vector<TriggerEvent>* events : {&exits, &enters, &stays}) {
        for (TriggerEvent& event : *events) {
            if (event.first == &collider) {
                event.first = nullptr;
            }
            if (event.second == &collider) {
                event.second = nullptr;
            }
        }
    }
}

void PhysicsWorld::ForEachCollider(const std::function<void(Collider&)>& visit) const {
    for (Collider* collider : state_->colliders) {
        visit(*collider);
    }
}

size_t PhysicsWorld::colliderCount() const {
    return state_->colliders.size();
}

size_t PhysicsWorld::overlapCount() const {
    return state_->overlaps.size();
}

glm::vec2 PhysicsWorld::SlideCircle(const SceneObject& mover, const glm::vec2& start,
                                    const glm::vec2& move, float radius, float bottom, float top) {
    const glm::vec2 lo = glm::min(start, start + move) - radius;
    const glm::vec2 hi = glm::max(start, start + move) + radius;
    state_->GatherSolids({{lo.x, bottom, lo.y}, {hi.x, top, hi.y}}, mover);
    return detail::SlideCircle(start, move, radius, state_->walls);
}

void PhysicsWorld::State::GatherSolids(const Bounds& area, const SceneObject& mover) {
    walls.clear();
    for (const Collider* collider : colliders) {
        const SceneObject& object = collider->gameObject();
        if (collider->isTrigger || &object == &mover || object.destroying()) {
            continue;
        }
        const detail::Shape& shape = collider->CachedWorldShape();
        if (!area.Overlaps(shape.bounds)) {
            continue;
        }
        const auto* box = dynamic_cast<const BoxCollider*>(collider);
        if (box != nullptr && box->walkable) {
            continue;
        }
        walls.push_back(shape);
    }
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.slot_ >= 0) {
        return;
    }
    if (collider.id_ == 0) {
        collider.id_ = state_->nextId++;
    }
    collider.slot_ = static_cast<int>(state_->colliders.size());
    state_->colliders.push_back(&collider);
    state_->marks.push_back(collider.restMark_);
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.slot_ < 0) {
        return;
    }
    const auto slot = static_cast<size_t>(collider.slot_);
    auto& marks = state_->marks;
    state_->grid.Forget(marks[slot]);
    collider.restMark_ = marks[slot];
    marks[slot] = marks.back();
    marks.pop_back();
    auto& list = state_->colliders;
    Collider* last = list.back();
    list[slot] = last;
    last->slot_ = collider.slot_;
    list.pop_back();
    collider.slot_ = -1;
    state_->ForgetEvents(collider);
    // Its overlaps end here, silently: enabled again inside a volume, it enters afresh.
    auto& overlaps = state_->overlaps;
    overlaps.erase(std::remove_if(overlaps.begin(), overlaps.end(),
                                  [&collider](const detail::Contact& contact) {
                                      return contact.first == &collider ||
                                             contact.second == &collider;
                                  }),
                   overlaps.end());
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.slot_ >= 0) {
        return;
    }
    body.slot_ = static_cast<int>(state_->bodies.size());
    state_->bodies.push_back(&body);
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.slot_ < 0) {
        return;
    }
    auto& list = state_->bodies;
    Rigidbody* last = list.back();
    list[static_cast<size_t>(body.slot_)] = last;
    last->slot_ = body.slot_;
    list.pop_back();
    body.slot_ = -1;
}

}  // namespace engine
