#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Service.h"

namespace engine {

class PreferenceStore;
class WorldObserver;

// Builds scene number `index` into the world; the scene-file library is one.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual int SceneCount() const = 0;
    // Creates the scene's objects (inside a construction batch the world opens).
    // Returns false with a message when the scene cannot be built.
    virtual bool Build(World& world, int index, std::string* error) = 0;
};

// Owns every object of the loaded scene (and those kept across loads) and runs frames:
// start steps, physics steps, per-frame steps, navigation, routines, late steps, then
// end-of-frame destruction and any requested scene load.
class World {
public:
    struct Options {
        uint64_t seed = 1;
        float fixedDeltaTime = 0.02f;
        PreferenceStore* prefs = nullptr;  // a memory store is made when none is given
        bool becomeCurrent = true;
    };
    World();
    explicit World(const Options& options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frames are running (singleton searches look here).
    static World* Current();

    // One frame of dt game seconds (capped at Time::kMaxFrameTime). realDt is the wall
    // time that passed; by default the same as the uncapped dt.
    void Frame(float dt, double realDt = -1.0);

    const Time& time() const { return time_; }
    Random& random() { return random_; }
    PreferenceStore& prefs() { return *prefs_; }
    void SetPrefs(PreferenceStore* prefs);
    // Not owned; null stops observing.
    void SetObserver(WorldObserver* observer) { observer_ = observer; }
    WorldObserver* observer() const { return observer_; }

    // Objects made in code. Components added to an active object outside a construction
    // batch wake at once.
    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // Destruction happens at the end of the frame (or once delay game seconds passed).
    void Destroy(SceneObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    void DontDestroyOnLoad(SceneObject* object);

    // Active objects only, in creation order.
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(const std::string& tag) const;
    SceneObject* Find(const std::string& name) const;
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }

    // While a batch is open, added components wait; when the outermost batch of a
    // construction closes, they run Awake and OnEnable in creation order.
    class ConstructionBatch {
    public:
        explicit ConstructionBatch(World& world);
        ~ConstructionBatch();
        ConstructionBatch(const ConstructionBatch&) = delete;
        ConstructionBatch& operator=(const ConstructionBatch&) = delete;

    private:
        World& world_;
    };

    // Scenes by index, built by the source. A load requested during a frame happens at
    // its end; LoadScene does it now (between frames).
    void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
    int sceneCount() const { return sceneSource_ ? sceneSource_->SceneCount() : 0; }
    int activeSceneIndex() const { return activeScene_; }
    void RequestSceneLoad(int index) { requestedScene_ = index; }
    bool LoadScene(int index, std::string* error = nullptr);

    template <class S>
    S& GetService();
    template <class S>
    S* FindService() const;

    // The number of routines alive (for tests and the object-count report).
    size_t routineCount() const;
    // Rises with every scene load, so services can rebuild what they derive from a scene.
    uint64_t sceneGeneration() const { return sceneGeneration_; }

private:
    friend class Component;
    friend class SceneObject;

    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        std::shared_ptr<Liveness> ownerLife;
        Routine::Handle handle;
        RoutineWait wait;
        double startTime = 0;
        uint64_t startFrame = 0;
        bool running = false;
        bool finished = false;
    };
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double due;
    };

    void RegisterComponent(Component* component);
    void WakeComponent(Component* component);
    void ActivateTree(SceneObject& object);
    void DeactivateTree(SceneObject& object);
    void RunStartSteps();
    template <class Step>
    static void RunStep(const std::vector<Component*>& components, Step step);
    void RunPhysics(float dt);
    void ResumeRoutines();
    void EndOfFrame();
    void DestroyNow(SceneObject* object);
    void DestroyComponentNow(Component* component);
    void CompactLists();
    bool Ready(const RoutineEntry& entry) const;
    void RunRoutineStep(RoutineEntry& entry);
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineHandle handle);
    void StopAllRoutines(Component& owner);
    void DestroyAll();

    Time time_;
    Random random_;
    std::unique_ptr<PreferenceStore> ownedPrefs_;
    PreferenceStore* prefs_ = nullptr;
    WorldObserver* observer_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    // The components whose classes have each step, in creation order.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> pendingStart_;
    // Set whenever a waiting component may have become ready to start (woken, enabled or
    // shown): most waiting ones sit on hidden objects, and are not rescanned every frame.
    bool startsMayBeReady_ = false;
    std::vector<std::vector<Component*>> batches_;
    std::vector<SceneObject*> toDestroy_;
    std::vector<Component*> componentsToDestroy_;
    // Since the last compaction: the objects destroyed, and the living ones that lost a
    // component, so compaction visits only those rather than every object.
    std::vector<SceneObject*> died_;
    std::vector<SceneObject*> lostComponents_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    // One address per service class: cheaper to compare than type names, and services are
    // looked up several times per agent per frame.
    template <class S>
    static const void* ServiceKey() {
        static const char key = 0;
        return &key;
    }
    std::vector<std::pair<const void*, std::unique_ptr<Service>>> services_;
    uint64_t nextOrder_ = 1;
    uint64_t nextRoutineId_ = 1;
    double physicsAccumulator_ = 0;
    bool listsDirty_ = false;
    bool becameCurrent_ = false;
    World* previousCurrent_ = nullptr;
    SceneSource* sceneSource_ = nullptr;
    int activeScene_ = -1;
    int requestedScene_ = -1;
    int nextSceneId_ = 1;
    int currentSceneId_ = 1;
    uint64_t sceneGeneration_ = 0;
};

template <class T>
T* World::FindObjectOfType() const {
    for (const auto& object : objects_) {
        if (object->activeInHierarchy()) {
            if (T* found = object->GetComponent<T>()) {
                return found;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> found;
    for (const auto& object : objects_) {
        if (object->activeInHierarchy()) {
            for (T* each : object->GetComponents<T>()) {
                found.push_back(each);
            }
        }
    }
    return found;
}

template <class S>
S& World::GetService() {
    if (S* existing = FindService<S>()) {
        return *existing;
    }
    auto service = std::make_unique<S>(*this);
    S* raw = service.get();
    services_.emplace_back(ServiceKey<S>(), std::move(service));
    return *raw;
}

template <class S>
S* World::FindService() const {
    for (const auto& [key, service] : services_) {
        if (key == ServiceKey<S>()) {
            return static_cast<S*>(service.get());
        }
    }
    return nullptr;
}

}  // namespace engine
