#pragma once

#include <cstdint>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Collider;
class PreferenceStore;
class World;

// Behaviour attached to a scene object. The world calls the steps below; all are empty
// unless a class overrides them.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    World& world() const { return owner_->world(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }

    // Shorthands for the world's clocks, generator and saved progress.
    const Time& time() const;
    Random& random() const;
    PreferenceStore& prefs() const;

    // Runs the routine at once up to its first wait. It ends with its object's hiding or
    // destruction, or when stopped.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lower values start first; only classes whose start order decides an outcome set it.
    virtual int StartPriority() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDestroy() {}

    bool started() const { return started_; }

private:
    friend class SceneObject;
    friend class World;

    SceneObject* owner_ = nullptr;
    uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not run since
    bool destroying_ = false;
    bool waitingForBatch_ = false;
};

}  // namespace engine
