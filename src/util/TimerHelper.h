#pragma once
// The game's timer service: delayed one-shot calls, countdown timers that tick with the time
// left, and frame-counted calls. Timers run on the scaled game clock in milliseconds (they stop
// while the time scale is 0) and are cancelled by their id, one of 1 to 30. The service lives on
// one scene object that survives scene loads.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "util/IAnimatable.h"
#include "util/TimerHandler.h"

namespace Framework::Utilities {

// Raised when a timer is asked for while every id is taken; no timer is made.
class TimerLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TimerHelper : public engine::Behaviour, public IAnimatable {
public:
    static constexpr int MAX_TIMERS = 30;
    static constexpr const char* OBJECT_NAME = "TimerHelper";

    // Class-wide state: every TimerHelper, and the free ids (taken from the front, given back at
    // the end, so a freed id comes back only after every other free id has been used).
    static std::vector<IAnimatable*> timerList;
    static std::vector<int> IdList;

    TimerHelper();
    ~TimerHelper() override;

    // The single instance; made on first use on a scene object that survives scene loads.
    static TimerHelper* Instance();
    // Cancels a timer of the instance, if there is an instance.
    static void RemoveTimer(int timerId);
    // Stops advancing `timerMgr`.
    static void RemoveTimerMgr(TimerHelper* timerMgr);

    // Calls `onComplete` once, `duration` seconds from now. Returns the id, or -1 when the
    // duration is under a millisecond (then `onComplete` has already been called).
    int AddOneTimeCallTimer(float duration, std::function<void()> onComplete);
    // A countdown of `duration` seconds that ticks every `interval` seconds with the seconds
    // left, then completes. With duration <= interval it is a one-shot due after `interval`.
    int AddAnyTimeCallTimer(float duration, float interval, std::function<void(float)> onUpdate,
                            std::function<void()> onComplete);
    int AddPerSecondCallTimer(int duration, std::function<void(float)> onUpdate, std::function<void()> onComplete);

    // Calls `callback(args...)` once, `delay` frames from now (at once when delay <= 0, and then
    // -1 is returned). An empty callback does nothing and gives -1. Up to three arguments.
    template <class F, class... Args>
    int AddFrameLoop(int delay, F callback, Args... args);

    // Cancels the timer that holds `timerId` now; an id no timer holds is ignored.
    void Remove(int timerId);
    // Cancels every timer, first to last.
    void RemoveAllTimer();
    void Init() {}

    // The millisecond clock: scaled game seconds times 1000 in single precision, truncated.
    int64_t currentTime() const;
    // This instance's frame counter.
    int currentFrame() const { return _currFrame; }
    // Active timers, in creation order.
    const std::vector<std::unique_ptr<TimerHandler>>& handlers() const { return _handlers; }
    size_t poolSize() const { return _pool.size(); }

    void AdvanceTime() override;
    void Update() override;
    void OnDestroy() override;

private:
    using FrameCall = std::function<void(const std::vector<std::any>&)>;

    int CreateTimer(float duration, float interval, std::function<void(float)> onUpdate,
                    std::function<void()> onComplete);
    int AddFrameRecord(int delay, FrameCall call, std::vector<std::any> args);
    TimerHandler* TakeRecord();
    int TakeId();
    void RemoveAt(size_t index);
    void Advance(TimerHandler* record);
    void Complete(TimerHandler* record, uint64_t generation);
    bool Holds(const TimerHandler* record, uint64_t generation) const;
    int64_t NowOn(const TimerHandler& record) const;

    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class R, class... A>
    struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

    // Only function objects that can be empty (std::function, pointers) count as absent.
    template <class F>
    static bool IsEmptyCallable(const F& f) {
        if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>) return f == nullptr;
        else if constexpr (IsStdFunction<F>::value) return !f;
        else return false;
    }

    static engine::Ref<TimerHelper> _instance;

    std::vector<std::unique_ptr<TimerHandler>> _pool;
    std::vector<std::unique_ptr<TimerHandler>> _handlers;
    int _currFrame = 0;
    uint64_t _generations = 0;
    // The position of the pass in `_handlers`, kept in step when timers are removed during it
    // so that no timer is skipped or visited twice.
    std::ptrdiff_t _cursor = -1;
    bool _inPass = false;
};

template <class F, class... Args>
int TimerHelper::AddFrameLoop(int delay, F callback, Args... args) {
    static_assert(sizeof...(Args) <= 3, "AddFrameLoop keeps at most three arguments");
    static_assert(std::is_invocable_v<F&, Args&...>, "the callback must take the given arguments");
    if (IsEmptyCallable(callback)) return -1;
    if (delay <= 0) {
        callback(args...);
        return -1;
    }
    // The arguments are kept in the record; the callback reads them back when it falls due.
    FrameCall call = [callback = std::move(callback)](const std::vector<std::any>& kept) mutable {
        (void)kept;
        [&]<size_t... I>(std::index_sequence<I...>) {
            callback(std::any_cast<Args>(kept[I])...);
        }(std::index_sequence_for<Args...>{});
    };
    return AddFrameRecord(delay, std::move(call), std::vector<std::any>{std::any(std::move(args))...});
}

}  // namespace Framework::Utilities
