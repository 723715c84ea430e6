#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// An announcement without arguments that screens subscribe to and leave again by the
// same owner.
class PhaseEvent {
public:
    using Handler = std::function<void()>;

    void Subscribe(const void* owner, Handler handler) {
        handlers_.emplace_back(owner, std::move(handler));
    }
    void Unsubscribe(const void* owner) {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                       [owner](const auto& entry) { return entry.first == owner; }),
                        handlers_.end());
    }
    // A copy is walked, so a handler may subscribe or leave while it runs.
    void Raise() const {
        const auto handlers = handlers_;
        for (const auto& entry : handlers) {
            entry.second();
        }
    }
    size_t size() const { return handlers_.size(); }

private:
    std::vector<std::pair<const void*, Handler>> handlers_;
};
