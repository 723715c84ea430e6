#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace engine {

// A component's own class, one object per class (kComponentTypeOf<T>), so a lookup by class
// compares pointers before it asks dynamic_cast: in wasm dynamic_cast walks the class's bases
// comparing their names. Whether this class is some other one (a base) is dynamic_cast's
// answer, learnt once per pair and remembered here.
class ComponentType {
public:
    enum class Answer : uint8_t { Unknown, Is, IsNot };

    // What has been learnt of whether a component of this class is also a `wanted`.
    Answer Known(const ComponentType& wanted) const {
        const uintptr_t key = reinterpret_cast<uintptr_t>(&wanted);
        for (const std::atomic<uintptr_t>& slot : answers_) {
            const uintptr_t entry = slot.load(std::memory_order_relaxed);
            if (entry == 0) {
                return Answer::Unknown;
            }
            if ((entry & ~kIsBit) == key) {
                return (entry & kIsBit) != 0 ? Answer::Is : Answer::IsNot;
            }
        }
        return Answer::Unknown;
    }

    // Remembers an answer; once every slot is taken, further pairs are asked every time.
    void Learn(const ComponentType& wanted, bool is) const {
        const uintptr_t entry = reinterpret_cast<uintptr_t>(&wanted) | (is ? kIsBit : 0);
        for (std::atomic<uintptr_t>& slot : answers_) {
            uintptr_t expected = 0;
            if (slot.compare_exchange_strong(expected, entry, std::memory_order_relaxed) ||
                expected == entry) {
                return;
            }
        }
    }

private:
    // Entries are the wanted class's address with the answer in its lowest bit, which the
    // alignment of a ComponentType leaves free.
    static constexpr uintptr_t kIsBit = 1;
    static constexpr size_t kSlots = 16;
    mutable std::array<std::atomic<uintptr_t>, kSlots> answers_{};
};

template <class T>
constinit inline ComponentType kComponentTypeOf{};

}  // namespace engine
