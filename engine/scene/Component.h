#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Collider;
class PreferenceStore;
class World;

// The steps of a frame a component class may override. The world calls a component only
// in the steps its class declares: the others are empty, and with thousands of components
// a frame of empty calls adds up.
enum ComponentStep : uint8_t {
    kUpdateStep = 1 << 0,
    kLateUpdateStep = 1 << 1,
    kFixedUpdateStep = 1 << 2,
    kTriggerEnterStep = 1 << 3,
    kTriggerStayStep = 1 << 4,
    kTriggerExitStep = 1 << 5,
    kEveryStep = 0x3f,
};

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
    // False only when the class is known not to override the step.
    bool hasStep(ComponentStep step) const { return (steps_ & step) != 0; }

    // A new component of class T that knows which steps T overrides (one made any other
    // way is called in every step) and that it is a T (one made any other way is looked up
    // by dynamic_cast alone).
    template <class T, class... Args>
    static std::unique_ptr<T> Make(Args&&... args);

private:
    friend class SceneObject;
    friend class World;
    template <class T>
    friend T* detail::ComponentAs(Component* component);

    SceneObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;  // its own class, when made by Make
    uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not run since
    bool destroying_ = false;
    bool waitingForBatch_ = false;
    uint8_t steps_ = kEveryStep;
};

namespace detail {
// True when T, or a class between it and Component, declares its own version of the step.
template <class Own, class Base>
constexpr bool Overrides(Own, Base) {
    return !std::is_same_v<Own, Base>;
}
}  // namespace detail

template <class T, class... Args>
std::unique_ptr<T> Component::Make(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    const std::pair<bool, ComponentStep> declared[] = {
        {detail::Overrides(&T::Update, &Component::Update), kUpdateStep},
        {detail::Overrides(&T::LateUpdate, &Component::LateUpdate), kLateUpdateStep},
        {detail::Overrides(&T::FixedUpdate, &Component::FixedUpdate), kFixedUpdateStep},
        {detail::Overrides(&T::OnTriggerEnter, &Component::OnTriggerEnter), kTriggerEnterStep},
        {detail::Overrides(&T::OnTriggerStay, &Component::OnTriggerStay), kTriggerStayStep},
        {detail::Overrides(&T::OnTriggerExit, &Component::OnTriggerExit), kTriggerExitStep},
    };
    component->type_ = &kComponentTypeOf<T>;
    component->steps_ = 0;
    for (const auto& [overridden, step] : declared) {
        if (overridden) {
            component->steps_ |= step;
        }
    }
    return component;
}

template <class T>
T* detail::ComponentAs(Component* component) {
    using Wanted = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Component, Wanted>) {
        const ComponentType* type = component->type_;
        if (type == &kComponentTypeOf<Wanted>) {
            return static_cast<T*>(component);
        }
        if (type != nullptr) {
            if constexpr (std::is_final_v<Wanted>) {
                return nullptr;
            }
            switch (type->Known(kComponentTypeOf<Wanted>)) {
                case ComponentType::Answer::Is:
                    return static_cast<T*>(component);
                case ComponentType::Answer::IsNot:
                    return nullptr;
                case ComponentType::Answer::Unknown:
                    break;
            }
            T* typed = dynamic_cast<T*>(component);
            // Only a base reached without moving the pointer is remembered as one.
            if (typed == nullptr || typed == static_cast<T*>(component)) {
                type->Learn(kComponentTypeOf<Wanted>, typed != nullptr);
            }
            return typed;
        }
    }
    return dynamic_cast<T*>(component);
}

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    auto component = Component::Make<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AddComponent(std::move(component));
    return raw;
}

}  // namespace engine
