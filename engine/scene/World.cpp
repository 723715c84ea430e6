/*
 * Owns the objects of a scene and drives them frame by frame. Frame advances the clocks, then runs
 * start steps, fixed physics steps, Update, the services, routines and LateUpdate, and finally
 * removes what was destroyed and loads a requested scene. Destroying happens in two stages:
 * objects and components are first marked dead and get their last calls, and CompactLists later
 * takes them out of the lists and frees them. Code that runs component steps therefore copies
 * lists or walks them by index, and checks state again before each call.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/prefs/MemoryStore.h"
#include "engine/scene/WorldObserver.h"

namespace engine {

namespace {
// The world that Current() returns; set by the constructor on request and by each Frame.
World* currentWorld = nullptr;
// Waits compare gathered time with a little slack, so 60 frames of 1/60 s make a second.
constexpr double kWaitSlack = 1e-6;
}  // namespace

World* World::Current() {
    return currentWorld;
}

World::World() : World(Options{}) {}

World::World(const Options& options) : random_(options.seed) {
    time_.fixedDeltaTime = options.fixedDeltaTime;
    if (options.prefs != nullptr) {
        // A store passed in is not owned and has to outlive its use here. Without one, the world
        // makes its own memory store.
        prefs_ = options.prefs;
    } else {
        ownedPrefs_ = std::make_unique<MemoryStore>();
        prefs_ = ownedPrefs_.get();
    }
    if (options.becomeCurrent) {
        previousCurrent_ = currentWorld;
        currentWorld = this;
        becameCurrent_ = true;
    }
}

World::~World() {
    // Objects go before services, so OnDisable and OnDestroy can still reach the services. The
    // previous current world is put back last, and only if no other world has taken over since.
    DestroyAll();
    services_.clear();
    if (becameCurrent_ && currentWorld == this) {
        currentWorld = previousCurrent_;
    }
}

void World::SetPrefs(PreferenceStore* prefs) {
    // Null is ignored, because Frame calls prefs_ without checking it.
    if (prefs != nullptr) {
        prefs_ = prefs;
    }
}

SceneObject* World::CreateObject(const std::string& name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    SceneObject* object = objects_.back().get();
    object->order_ = nextOrder_++;
    object->sceneId_ = currentSceneId_;
    if (parent != nullptr) {
        // Passing false keeps the fresh local values, so the object starts out exactly at its
        // parent's pose.
        object->transform_.SetParent(parent, false);
        // A child belongs to its parent's scene, so one created under a kept object is marked as
        // kept too.
        object->sceneId_ = parent->gameObject().sceneId_;
    }
    object->RefreshActiveInHierarchy();
    return object;
}

void World::RegisterComponent(Component* component) {
    component->order_ = nextOrder_++;
    if (component->hasStep(kUpdateStep)) {
        updaters_.push_back(component);
    }
    if (component->hasStep(kLateUpdateStep)) {
        lateUpdaters_.push_back(component);
    }
    if (component->hasStep(kFixedUpdateStep)) {
        fixedUpdaters_.push_back(component);
    }
    // While a batch is open the component only queues in the innermost one, and its Awake waits
    // until that batch closes.
    if (!batches_.empty()) {
        component->waitingForBatch_ = true;
        batches_.back().push_back(component);
    } else if (component->owner_->activeInHierarchy()) {
        WakeComponent(component);
    }
}

void World::WakeComponent(Component* component) {
    // Set on later wakes as well as the first: a component hidden between Awake and Start stays in
    // pendingStart_ and may become ready when shown again.
    startsMayBeReady_ = true;
    if (component->destroying_ || component->waitingForBatch_) {
        return;
    }
    SceneObject& owner = *component->owner_;
    if (!component->awoken_) {
        // Marked before the call, so that an Awake which hides and shows its own object does not
        // run a second time.
        component->awoken_ = true;
        pendingStart_.push_back(component);
        component->Awake();
    }
    // Checked after Awake, which may have disabled or destroyed the component or hidden its
    // object. enableCalled_ pairs each OnEnable with one OnDisable.
    if (component->enabled_ && owner.activeInHierarchy() && !component->enableCalled_ &&
        !component->destroying_) {
        component->enableCalled_ = true;
        component->OnEnable();
    }
}

World::ConstructionBatch::ConstructionBatch(World& world) : world_(world) {
    world_.batches_.emplace_back();
}

World::ConstructionBatch::~ConstructionBatch() {
    // The batch is taken off the stack before anything wakes, so components added by an Awake wake
    // at once or join the enclosing batch instead of this one.
    std::vector<Component*> woken = std::move(world_.batches_.back());
    world_.batches_.pop_back();
    // All marks are cleared before the first wake: an Awake may show an object whose components
    // come later in this batch, and WakeComponent would turn them away while marked.
    for (Component* component : woken) {
        component->waitingForBatch_ = false;
    }
    for (Component* component : woken) {
        // Components on hidden objects are passed over and get their Awake when ActivateTree
        // reaches them.
        if (component->alive() && component->owner_->activeInHierarchy()) {
            world_.WakeComponent(component);
        }
    }
}

void World::ActivateTree(SceneObject& object) {
    // The whole tree counts as shown before any of it wakes, so a component woken here
    // already finds the children shown with it (a room registering its stations).
    const std::function<void(SceneObject&)> refresh = [&refresh](SceneObject& each) {
        each.RefreshActiveInHierarchy();
        if (!each.activeInHierarchy()) {
            return;
        }
        for (Transform* child : each.transform_.children()) {
            if (child->gameObject().activeSelf()) {
                refresh(child->gameObject());
            }
        }
    };
    refresh(object);
    if (!object.activeInHierarchy()) {
        return;
    }
    // Copies: a waking component may add components or reparent children.
    std::vector<Component*> components;
    for (const auto& component : object.components_) {
        components.push_back(component.get());
    }
    for (Component* component : components) {
        // Asked before each component, since an earlier one may have hidden the object again.
        if (object.activeInHierarchy()) {
            WakeComponent(component);
        }
    }
    const std::vector<Transform*> children = object.transform_.children();
    for (Transform* child : children) {
        // Leaves out children that were moved elsewhere or switched off while this object's
        // components woke.
        if (child->parent() == &object.transform_ && child->gameObject().activeSelf()) {
            ActivateTree(child->gameObject());
        }
    }
}

void World::DeactivateTree(SceneObject& object) {
    // Cleared before OnDisable runs, so components see their own object as hidden. Objects below
    // it still read as active until the recursion reaches them.
    object.activeInHierarchy_ = false;
    std::vector<Component*> components;
    for (const auto& component : object.components_) {
        components.push_back(component.get());
    }
    for (Component* component : components) {
        // Routines end for good here; showing the object again does not resume them. Components
        // that were never enabled are covered too.
        StopAllRoutines(*component);
        if (component->enableCalled_) {
            component->enableCalled_ = false;
            component->OnDisable();
        }
    }
    const std::vector<Transform*> children = object.transform_.children();
    for (Transform* child : children) {
        if (child->gameObject().activeInHierarchy_) {
            DeactivateTree(child->gameObject());
        }
    }
}

void World::Destroy(SceneObject* object, float delay) {
    if (object == nullptr || !object->alive()) {
        return;
    }
    // The queue holds a Ref, so an object removed earlier by other means simply reads null when
    // its turn comes. A delay of 2.5 asked for at game time 10 falls due at 12.5.
    if (delay > 0.0f) {
        delayed_.push_back({Ref<SceneObject>(object), time_.time + delay});
        return;
    }
    // The flag keeps an object from being queued twice in toDestroy_.
    if (!object->destroying_) {
        object->destroying_ = true;
        toDestroy_.push_back(object);
    }
}

void World::Destroy(Component* component) {
    if (component == nullptr || !component->alive() || component->destroying_) {
        return;
    }
    component->destroying_ = true;
    componentsToDestroy_.push_back(component);
}

void World::DontDestroyOnLoad(SceneObject* object) {
    if (object == nullptr) {
        return;
    }
    // The mark goes to the whole tree from its root, because LoadScene decides by the root's scene
    // id and destroys children along with it.
    Transform* root = &object->transform_;
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().sceneId_ = 0;
        for (Transform* child : t->children()) {
            stack.push_back(child);
        }
    }
}

SceneObject* World::FindWithTag(const std::string& tag) const {
    // Goes through objects in creation order, so the oldest active match wins.
    for (const auto& object : objects_) {
        if (object->activeInHierarchy() && object->tag_ == tag) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(const std::string& tag) const {
    std::vector<SceneObject*> found;
    for (const auto& object : objects_) {
        if (object->activeInHierarchy() && object->tag_ == tag) {
            found.push_back(object.get());
        }
    }
    return found;
}

SceneObject* World::Find(const std::string& name) const {
    for (const auto& object : objects_) {
        if (object->activeInHierarchy() && object->name_ == name) {
            return object.get();
        }
    }
    return nullptr;
}

void World::Frame(float dt, double realDt) {
    currentWorld = this;
    if (observer_ != nullptr) {
        observer_->OnFrameBegin(dt, realDt);
    }
    // Negative time counts as zero, and game time advances by at most kMaxFrameTime. The real
    // clock is not capped: it takes realDt, or the uncapped frame time when realDt is negative.
    const float rawDt = std::max(dt, 0.0f);
    dt = std::min(rawDt, Time::kMaxFrameTime);
    time_.deltaTime = dt;
    time_.time += dt;
    time_.realTime += realDt >= 0.0 ? realDt : rawDt;
    ++time_.frameCount;

    // Start steps run first, so components ready now have had their Start before this frame's
    // physics and Update.
    RunStartSteps();
    RunPhysics(dt);
    // RunPhysics leaves the fixed step in deltaTime whenever it made a step, so the frame's value
    // is put back for Update.
    time_.deltaTime = dt;

    RunStep(updaters_, &Component::Update);
    // By index: a step may create the first collider or agent, and so a new service.
    for (size_t i = 0; i < services_.size(); ++i) {
        services_[i].second->FrameStep(dt);
    }
    ResumeRoutines();
    RunStep(lateUpdaters_, &Component::LateUpdate);
    EndOfFrame();
    // Loading waits until the frame's steps and removals are over. The request is cleared
    // beforehand, so one made while the new scene is being built survives to the next frame.
    if (requestedScene_ >= 0) {
        const int scene = requestedScene_;
        requestedScene_ = -1;
        std::string error;
        if (!LoadScene(scene, &error)) {
            LogError(error);
        }
    }
    prefs_->EndFrame();
    if (observer_ != nullptr) {
        observer_->OnFrameEnd();
    }
}

void World::RunStartSteps() {
    // Repeats because a Start may create or show components, and these should start in the same
    // frame. Clearing the flag before the scan lets a wake during the round ask for another.
    while (startsMayBeReady_) {
        startsMayBeReady_ = false;
        std::vector<Component*> ready;
        for (Component* c : pendingStart_) {
            if (!c->started_ && !c->destroying_ && c->enabled_ && c->owner_->activeInHierarchy()) {
                ready.push_back(c);
            }
        }
        if (ready.empty()) {
            break;
        }
        // Lower priority goes first, creation order breaks ties: priorities 0, -5, 0 start as the
        // second, the first, then the third.
        std::stable_sort(ready.begin(), ready.end(), [](const Component* a, const Component* b) {
            const int pa = a->StartPriority();
            const int pb = b->StartPriority();
            return pa != pb ? pa < pb : a->order_ < b->order_;
        });
        for (Component* c : ready) {
            // An earlier Start in this round may have hidden, disabled or destroyed this one. If
            // skipped, it stays in pendingStart_ for a later round.
            if (!c->started_ && !c->destroying_ && c->enabled_ && c->owner_->activeInHierarchy()) {
                c->started_ = true;
                c->Start();
            }
        }
        pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                           [](const Component* c) { return c->started_; }),
                            pendingStart_.end());
    }
}

// By index, and only those there when the step begins: a step may add components.
template <class Step>
void World::RunStep(const std::vector<Component*>& components, Step step) {
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up anew each turn, as a step that adds a component may make the vector move its
        // storage.
        Component* c = components[i];
        if (c->started_ && c->enabled_ && c->owner_->activeInHierarchy()) {
            (c->*step)();
        }
    }
}

void World::RunPhysics(float dt) {
    // Time left over carries to the next frame. With a fixed step of 0.02, a frame of 0.05 makes
    // two steps and keeps 0.01; another 0.05 then makes three. The fixed step must be above zero
    // for the loop to end.
    physicsAccumulator_ += dt;
    const double step = time_.fixedDeltaTime;
    while (physicsAccumulator_ + kWaitSlack >= step) {
        physicsAccumulator_ -= step;
        time_.deltaTime = time_.fixedDeltaTime;
        RunStep(fixedUpdaters_, &Component::FixedUpdate);
        for (size_t i = 0; i < services_.size(); ++i) {
            services_[i].second->PhysicsStep(time_.fixedDeltaTime);
        }
    }
    // The slack can let a step run slightly early and leave a tiny negative rest, which is
    // dropped.
    if (physicsAccumulator_ < 0) {
        physicsAccumulator_ = 0;
    }
}

bool World::Ready(const RoutineEntry& entry) const {
    // A routine resumes at the earliest in the frame after it paused, so even a wait of zero
    // seconds lasts one frame.
    if (time_.frameCount <= entry.startFrame) {
        return false;
    }
    switch (entry.wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameSeconds:
            return time_.time - entry.startTime + kWaitSlack >= entry.wait.seconds;
        case RoutineWait::Kind::RealSeconds:
            return time_.realTime - entry.startTime + kWaitSlack >= entry.wait.seconds;
    }
    return false;
}

void World::RunRoutineStep(RoutineEntry& entry) {
    // A routine may stop itself or hide its owner while it runs. The stop methods then only mark
    // it finished, because a coroutine must not be destroyed while executing; that is done below,
    // once resume has returned.
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    // Copied out first, since the promise is destroyed together with the coroutine. The rethrow
    // waits until the entry is in order.
    std::exception_ptr error = entry.handle.promise().error;
    if (entry.finished || entry.handle.done()) {
        entry.handle.destroy();
        entry.handle = {};
        entry.finished = true;
    } else {
        entry.wait = entry.handle.promise().wait;
        // The start is taken from the same clock that Ready compares it with.
        entry.startTime =
            entry.wait.kind == RoutineWait::Kind::RealSeconds ? time_.realTime : time_.time;
        entry.startFrame = time_.frameCount;
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return {};
    }
    if (!owner.owner_->activeInHierarchy() || owner.destroying_) {
        LogError("a routine cannot start on the hidden object " + owner.owner_->name());
        // Release has handed the coroutine over to this method, so a refusal has to destroy it
        // here.
        handle.destroy();
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = &owner;
    entry->ownerLife = owner.liveness();
    entry->handle = handle;
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    const RoutineHandle result{raw->id};
    // The first stretch, up to the first wait, runs before this method returns. Routines started
    // from within may grow routines_, but raw stays valid because each entry is allocated on its
    // own.
    RunRoutineStep(*raw);
    return result;
}

void World::StopRoutine(Component& owner, RoutineHandle handle) {
    for (auto& entry : routines_) {
        // The owner must match too, so a component cannot stop another's routine with its handle.
        if (entry->id == handle.id && entry->owner == &owner && !entry->finished) {
            entry->finished = true;
            if (!entry->running && entry->handle) {
                entry->handle.destroy();
                entry->handle = {};
            }
        }
    }
}

void World::StopAllRoutines(Component& owner) {
    for (auto& entry : routines_) {
        if (entry->owner == &owner && !entry->finished) {
            entry->finished = true;
            if (!entry->running && entry->handle) {
                entry->handle.destroy();
                entry->handle = {};
            }
        }
    }
}

void World::ResumeRoutines() {
    // Routines started during this pass have already run their first stretch and are left for the
    // next frame.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = *routines_[i];
        if (!entry.finished && entry.handle && entry.ownerLife->alive && Ready(entry)) {
            RunRoutineStep(entry);
        }
    }
    // Stopping a routine only empties its handle and leaves the entry in place, so the indexes
    // above hold; the empty entries go here.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& entry) { return !entry->handle; }),
                    routines_.end());
}

size_t World::routineCount() const {
    size_t count = 0;
    for (const auto& entry : routines_) {
        if (entry->handle && !entry->finished) {
            ++count;
        }
    }
    return count;
}

void World::DestroyComponentNow(Component* component) {
    StopAllRoutines(*component);
    if (component->enableCalled_) {
        component->enableCalled_ = false;
        component->OnDisable();
    }
    // OnDestroy answers Awake: a component that never woke gets neither. Marking it dead comes
    // last, so it still counts as alive during its own last calls.
    if (component->awoken_) {
        component->OnDestroy();
    }
    component->destroying_ = true;
    component->MarkDead();
}

void World::DestroyNow(SceneObject* object) {
    object->destroying_ = true;
    // Children go first, so their OnDestroy still finds the parent alive. Memory stays valid until
    // CompactLists, which lets callers holding pointers ask alive().
    const std::vector<Transform*> children = object->transform_.children();
    for (Transform* child : children) {
        if (child->gameObject().alive()) {
            DestroyNow(&child->gameObject());
        }
    }
    std::vector<Component*> components;
    for (const auto& component : object->components_) {
        components.push_back(component.get());
    }
    for (Component* component : components) {
        if (component->alive()) {
            DestroyComponentNow(component);
        }
    }
    object->activeInHierarchy_ = false;
    object->MarkDead();
    died_.push_back(object);
    listsDirty_ = true;
}

void World::EndOfFrame() {
    for (size_t i = 0; i < delayed_.size();) {
        SceneObject* object = delayed_[i].object.get();
        if (object == nullptr) {
            delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (delayed_[i].due <= time_.time + kWaitSlack) {
            // Joins toDestroy_ and so is removed in this same call. After an erase the index
            // stays, as the next entry has moved into its place.
            Destroy(object);
            delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Last calls may destroy further things, so this goes on until both queues stay empty. Each
    // queue is moved out first because Destroy appends to it meanwhile.
    while (!toDestroy_.empty() || !componentsToDestroy_.empty()) {
        std::vector<SceneObject*> objects = std::move(toDestroy_);
        toDestroy_.clear();
        for (SceneObject* object : objects) {
            // An object queued together with its parent may already have gone with it.
            if (object->alive()) {
                DestroyNow(object);
            }
        }
        std::vector<Component*> components = std::move(componentsToDestroy_);
        componentsToDestroy_.clear();
        for (Component* component : components) {
            if (component->alive()) {
                DestroyComponentNow(component);
                lostComponents_.push_back(&component->gameObject());
                listsDirty_ = true;
            }
        }
    }
    CompactLists();
}

void World::CompactLists() {
    if (!listsDirty_) {
        return;
    }
    listsDirty_ = false;
    const auto dead = [](const Component* c) { return !c->alive(); };
    // Dead components leave the step lists while their memory still exists, since the test reads
    // them and they are freed further down.
    for (std::vector<Component*>* list :
         {&updaters_, &lateUpdaters_, &fixedUpdaters_, &pendingStart_}) {
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    }
    for (auto& entry : routines_) {
        // Catches routines started in OnDisable or OnDestroy, after StopAllRoutines had already
        // run for that owner.
        if (!entry->ownerLife->alive && entry->handle && !entry->running) {
            entry->handle.destroy();
            entry->handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& entry) { return !entry->handle; }),
                    routines_.end());
    for (SceneObject* object : lostComponents_) {
        // Only a living object needs its list trimmed; a dead one is freed below with all its
        // components.
        if (object->alive()) {
            auto& list = object->components_;
            list.erase(
                std::remove_if(list.begin(), list.end(), [](const auto& c) { return !c->alive(); }),
                list.end());
            object->ComponentsChanged();
        }
    }
    lostComponents_.clear();
    if (died_.empty()) {
        return;
    }
    // Detach dead objects from living parents, then free the dead.
    for (SceneObject* object : died_) {
        // Has to happen before the erase: the parent is read here, and a living parent would
        // otherwise keep a pointer to a freed child.
        Transform* parent = object->transform_.parent();
        if (parent != nullptr && parent->gameObject().alive()) {
            object->transform_.DetachFromParent();
        }
    }
    died_.clear();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const auto& object) { return !object->alive(); }),
                   objects_.end());
}

bool World::LoadScene(int index, std::string* error) {
    // Checked before anything is destroyed, so a bad index leaves the present scene untouched. If
    // Build fails later, the old scene is already gone.
    if (sceneSource_ == nullptr || index < 0 || index >= sceneSource_->SceneCount()) {
        if (error != nullptr) {
            *error = "scene " + std::to_string(index) + " does not exist";
        }
        return false;
    }
    for (const auto& object : objects_) {
        // Roots are enough, as DestroyNow takes their children along. Scene id 0 marks the trees
        // that stay.
        if (object->alive() && object->sceneId_ != 0 && object->transform_.parent() == nullptr) {
            DestroyNow(object.get());
        }
    }
    toDestroy_.clear();
    CompactLists();
    // A fresh number for each load, so loading the same index twice still gives two different
    // scene ids.
    currentSceneId_ = nextSceneId_++;
    ++sceneGeneration_;
    activeScene_ = index;
    bool built = false;
    {
        // Components added by Build wake when this scope closes, so their Awake finds the whole
        // scene in place.
        ConstructionBatch batch(*this);
        built = sceneSource_->Build(*this, index, error);
        if (built) {
            for (size_t i = 0; i < services_.size(); ++i) {
                services_[i].second->SceneBuilt();
            }
        }
    }
    return built;
}

void World::DestroyAll() {
    for (const auto& object : objects_) {
        // Unlike LoadScene, this also takes the objects kept across scenes.
        if (object->alive() && object->transform_.parent() == nullptr) {
            DestroyNow(object.get());
        }
    }
    listsDirty_ = true;
    CompactLists();
    objects_.clear();
}

}  // namespace engine
