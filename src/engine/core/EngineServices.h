#pragma once
// The state an engine owns beside its scenes: one object per type (the tween manager, the
// physics world, the render state, the assets made at run time ...), made on first use and
// destroyed with the engine, newest first, after every object of the engine is gone. Two
// engines in one process never share any of it, and nothing of it outlives its engine.
//
//   TweenManager& tweens = engine.Get<TweenManager>();
//
// A type is made with its engine (`T(Engine&)`) when it takes one, else default-made. A type
// that declares a frame slot takes part in every frame from then on:
//
//   struct PhysicsWorld {
//       static constexpr FrameSlot kSlot = FrameSlot::FixedStep;
//       explicit PhysicsWorld(Engine& engine);
//       void OnFrameSlot();                       // called in kSlot every frame (or fixed step)
//   };
//
// Main thread only, like the rest of the engine's state.
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class EngineServices {
public:
    EngineServices() = default;
    ~EngineServices() { Clear(); }
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // The object of type T, or null when none was made.
    template <class T>
    T* Find() const {
        size_t slot = SlotOf<T>();
        return slot < slots_.size() ? static_cast<T*>(slots_[slot].get()) : nullptr;
    }

    // Keeps `made` as the object of type T (there must be none yet) and gives it back.
    template <class T>
    T& Keep(std::unique_ptr<T> made) {
        size_t slot = SlotOf<T>();
        if (slot >= slots_.size()) slots_.resize(slot + 1);
        T* raw = made.get();
        slots_[slot] = Owned(made.release(), Deleter{[](void* p) { delete static_cast<T*>(p); }});
        order_.push_back(slot);
        return *raw;
    }

    // Destroys every object, newest first. One made by another's destructor goes too.
    void Clear() {
        while (!order_.empty()) {
            size_t slot = order_.back();
            order_.pop_back();
            Owned gone = std::move(slots_[slot]);  // the slot reads empty while it is destroyed
        }
        slots_.clear();
    }

    size_t size() const { return order_.size(); }

private:
    struct Deleter {
        void (*destroy)(void*) = nullptr;
        void operator()(void* p) const { destroy(p); }
    };
    using Owned = std::unique_ptr<void, Deleter>;

    // Each type gets its own index into every container the first time it is asked for; the
    // index is the same in all of them, so a look-up is one bounds check and one load.
    static size_t NextSlot() {
        static std::atomic<size_t> next{0};
        return next++;
    }
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }

    std::vector<Owned> slots_;
    std::vector<size_t> order_;  // slots in the order their objects were made
};

}  // namespace engine
