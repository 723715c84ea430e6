#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

// The base of a scene's manager singletons (T is the derived class itself). The first
// instance to wake registers; later ones remove their whole object. The registration is
// never cleared: once its object is destroyed it tests as none, so the next scene's first
// instance takes its place.
template <class T>
class SingletonBase : public engine::Component {
public:
    // The registered live instance; otherwise the first active one in the current world,
    // found afresh on every call until one registers.
    static T* Instance() {
        if (T* registered = _instance.get()) {
            return registered;
        }
        engine::World* world = engine::World::Current();
        return world != nullptr ? world->FindObjectOfType<T>() : nullptr;
    }

    // The registered live instance only, never searched for: for a component tidying up
    // after itself while the scene is torn down, when the manager may be gone already and
    // a search would scan the whole world once for every component.
    static T* Registered() { return _instance.get(); }

protected:
    // Derived classes that need their own creation step call this first.
    void Awake() override {
        if (_instance.get() != nullptr) {
            world().Destroy(&gameObject());
            return;
        }
        _instance.reset(this->gameObject().template GetComponent<T>());
    }

private:
    static inline engine::Ref<T> _instance;
};
