#pragma once

#include <memory>
#include <type_traits>

namespace engine {

// Shared between an object and every handle to it: once the object is destroyed the
// flag drops and every handle tests as none.
struct Liveness {
    bool alive = true;
};

// Base of everything a scene owns (objects and components).
class Object {
public:
    Object() : liveness_(std::make_shared<Liveness>()) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool alive() const { return liveness_->alive; }
    const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

protected:
    void MarkDead() { liveness_->alive = false; }

private:
    std::shared_ptr<Liveness> liveness_;
};

// A weak handle to a scene object or component. get() is the live pointer, or null once
// the target has been destroyed (destruction takes effect at the end of a frame).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    T* get() const { return (life_ && life_->alive) ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset(T* target = nullptr) {
        target_ = target;
        life_ = target ? static_cast<const Object*>(target)->liveness() : nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* target_ = nullptr;
    std::shared_ptr<Liveness> life_;
};

// True when the pointer is set and its object has not been destroyed.
template <class T>
bool IsAlive(const Ref<T>& ref) {
    return ref.get() != nullptr;
}

}  // namespace engine
