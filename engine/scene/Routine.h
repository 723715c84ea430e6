#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/scene/coroutine.h"

namespace engine {

// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
};

// A timed routine: a member function returning Routine that co_awaits the waits below.
// Started with Component::StartRoutine, it runs at once up to its first wait.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the first frame in which this many game seconds have gathered.
struct WaitSeconds {
    double seconds;
    detail::WaitAwaiter operator co_await() const {
        return {{RoutineWait::Kind::GameSeconds, seconds}};
    }
};

// The same on the real clock (unaffected by the frame-time cap).
struct WaitRealSeconds {
    double seconds;
    detail::WaitAwaiter operator co_await() const {
        return {{RoutineWait::Kind::RealSeconds, seconds}};
    }
};

// Resumes in the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::NextFrame, 0}}; }
};

// Names a started routine so its component can stop it; 0 is no routine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
