#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

// The base of the scene-flow managers (T is the derived class itself): one instance lives
// across scene loads. It is the one found in the scene on first use, or made on a new
// object when the scene holds none; copies that arrive later remove their objects.
template <class T>
class PersistentSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* existing = Existing()) {
            return existing;
        }
        engine::World* world = engine::World::Current();
        if (world == nullptr) {
            return nullptr;
        }
        if (T* inScene = world->FindObjectOfType<T>()) {
            return inScene;
        }
        return world->CreateObject(T::kObjectName)->template AddComponent<T>();
    }
    // The registered instance while it lives; never makes one.
    static T* Existing() { return _instance.get(); }

protected:
    // Derived classes that need their own creation step call this first.
    void Awake() override {
        if (T* registered = _instance.get(); registered != nullptr && registered != this) {
            world().Destroy(&gameObject());
            return;
        }
        _instance.reset(this->gameObject().template GetComponent<T>());
        world().DontDestroyOnLoad(&gameObject());
    }

private:
    static inline engine::Ref<T> _instance;
};
