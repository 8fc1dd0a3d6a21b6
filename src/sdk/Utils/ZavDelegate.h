#pragma once
// Listeners of the SDK layer's reports (ads, sign-in, anti-addiction). A `ZavDelegate` is one
// callback with an identity, so that the same listener can be removed again: copies share the
// identity of the original, and `Bind(object, &Type::Method)` gives the same identity for the
// same object and method each time (as a member function handed to an event twice would).
// A `ZavDelegateList` combines listeners and calls them in the order they were added.
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace ZavSDK::Scripts::Utils {

template <class... Args>
class ZavDelegate {
public:
    using Fn = std::function<void(Args...)>;

    ZavDelegate() = default;
    // A new listener with an identity of its own.
    template <class F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, ZavDelegate>)
    ZavDelegate(F fn) : fn_(std::make_shared<const Fn>(std::move(fn))) {
        if (!*fn_) fn_.reset();
    }
    // A listener whose identity is (target, key): two delegates made with the same pair are
    // the same listener. Used for bound methods and for script functions.
    ZavDelegate(Fn fn, const void* target, std::string key)
        : fn_(fn ? std::make_shared<const Fn>(std::move(fn)) : nullptr), target_(target), key_(std::move(key)) {}

    template <class T>
    static ZavDelegate Bind(T* target, void (T::*method)(Args...)) {
        std::string key(sizeof method, '\0');
        std::memcpy(key.data(), &method, sizeof method);
        return ZavDelegate([target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); }, target,
                           "method:" + key);
    }

    explicit operator bool() const { return fn_ != nullptr; }
    void operator()(Args... args) const {
        if (fn_) (*fn_)(std::forward<Args>(args)...);
    }
    bool operator==(const ZavDelegate& other) const {
        if (!fn_ || !other.fn_) return !fn_ && !other.fn_;
        if (!key_.empty() || !other.key_.empty()) return target_ == other.target_ && key_ == other.key_;
        return fn_ == other.fn_;
    }

private:
    std::shared_ptr<const Fn> fn_;
    const void* target_ = nullptr;
    std::string key_;
};

template <class... Args>
class ZavDelegateList {
public:
    using Delegate = ZavDelegate<Args...>;

    void Add(const Delegate& listener) {
        if (listener) listeners_.push_back(listener);
    }
    // Removes one registration of the listener (the last one made), if it is there.
    bool Remove(const Delegate& listener) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (*it == listener) {
                listeners_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    void Clear() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }
    size_t size() const { return listeners_.size(); }
    ZavDelegateList& operator+=(const Delegate& listener) {
        Add(listener);
        return *this;
    }
    ZavDelegateList& operator-=(const Delegate& listener) {
        Remove(listener);
        return *this;
    }

    // Calls every listener in order of registration. The list is read before the first call,
    // so a listener may add or remove listeners (itself too) while the report goes round. A
    // listener that fails is written to the engine log and the others still hear the report:
    // the SDK layer never raises to the native side's callback.
    void Invoke(Args... args) const {
        std::vector<Delegate> snapshot = listeners_;
        for (const auto& listener : snapshot) {
            try {
                listener(args...);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("ZavSDK ===> a listener failed: ") + e.what());
            } catch (...) {
                engine::Log::Error("ZavSDK ===> a listener failed");
            }
        }
    }

private:
    std::vector<Delegate> listeners_;
};

}  // namespace ZavSDK::Scripts::Utils
