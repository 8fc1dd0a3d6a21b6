#pragma once
// Cancellation of tasks. A task (Task<T>) that takes a CancellationToken among its parameters,
// or that is a member of a class deriving from Cancellable, checks the token at every await:
// once it is cancelled, the await throws TaskCancelled instead of going on, so the rest of the
// task never runs (a task of a destroyed service never touches the service again). Awaiting a
// cancelled task rethrows TaskCancelled; a cancelled task nobody awaits ends quietly.
// Main thread only, as tasks are.
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

class TaskCancelled : public std::runtime_error {
public:
    TaskCancelled() : std::runtime_error("cancelled") {}
};

// What a task looks at; a default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;
    bool IsCancellationRequested() const { return flag_ && *flag_; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw TaskCancelled();
    }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<const bool> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<const bool> flag_;
};

// Hands out tokens and cancels them all at once.
class CancellationSource {
public:
    CancellationToken Token() const { return CancellationToken(flag_); }
    void Cancel() { *flag_ = true; }
    bool IsCancellationRequested() const { return *flag_; }

private:
    std::shared_ptr<bool> flag_ = std::make_shared<bool>(false);
};

// A base for classes whose member tasks must end with the object: destroying it cancels every
// member task at its next await.
class Cancellable {
public:
    Cancellable() = default;
    Cancellable(const Cancellable&) {}  // a copy has tasks of its own
    Cancellable& operator=(const Cancellable&) { return *this; }
    ~Cancellable() { source_.Cancel(); }
    CancellationToken cancellationToken() const { return source_.Token(); }

protected:
    // Ends the member tasks started so far (the object is reset); later ones run normally.
    void CancelTasks() {
        source_.Cancel();
        source_ = CancellationSource();
    }

private:
    CancellationSource source_;
};

namespace detail {

// The tokens a task's parameters carry: a CancellationToken it takes, and, for a member task
// of a Cancellable class, its object's.
struct TaskTokens {
    CancellationToken given, owner;
    bool Cancelled() const { return given.IsCancellationRequested() || owner.IsCancellationRequested(); }
    template <class T>
    void Take(const T& arg) {
        if constexpr (std::is_same_v<T, CancellationToken>) {
            given = arg;
        } else if constexpr (std::is_base_of_v<Cancellable, T>) {
            owner = arg.cancellationToken();
        }
    }
};

}  // namespace detail

}  // namespace engine
