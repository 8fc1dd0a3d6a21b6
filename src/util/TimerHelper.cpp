#include "util/TimerHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Framework::Utilities {

std::vector<IAnimatable*> TimerHelper::timerList;
std::vector<int> TimerHelper::IdList;
engine::Ref<TimerHelper> TimerHelper::_instance;

namespace {

// Float-to-integer truncation toward zero that cannot overflow: far beyond any real timer, but a
// huge or non-finite input must not become an undefined value or wrap the schedule around.
constexpr int64_t kMaxSpan = int64_t{1} << 60;

int64_t TruncateMs(float value) {
    if (std::isnan(value)) return 0;
    double v = std::trunc(static_cast<double>(value));
    if (v >= static_cast<double>(kMaxSpan)) return kMaxSpan;
    if (v <= -static_cast<double>(kMaxSpan)) return -kMaxSpan;
    return static_cast<int64_t>(v);
}

int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Moves a callback out of its record while it runs, so the record may be cancelled, reused or
// cleared from inside the callback without destroying the function being executed. Puts it
// back afterwards (also when it throws) if the record still belongs to the same timer.
template <class Fn>
class Borrowed {
public:
    Borrowed(Fn& slot, const TimerHandler* record, uint64_t generation)
        : slot_(slot), record_(record), generation_(generation), fn_(std::move(slot)) {
        slot = nullptr;
    }
    ~Borrowed() {
        if (record_->generation == generation_ && record_->id != -1 && !slot_) slot_ = std::move(fn_);
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    Fn& fn() { return fn_; }

private:
    Fn& slot_;
    const TimerHandler* record_;
    uint64_t generation_;
    Fn fn_;
};

}  // namespace

TimerHelper::TimerHelper() {
    // A fresh service hands out 1 to 30 in ascending order. While other helpers are alive the
    // free list is theirs too and is left as it is, so no id can be handed out twice.
    if (timerList.empty()) {
        IdList.clear();
        IdList.reserve(MAX_TIMERS);
        for (int id = 1; id <= MAX_TIMERS; ++id) IdList.push_back(id);
    }
    timerList.push_back(this);
    // At most 30 timers are active at once, so these never grow afterwards: steady-state
    // creation and cancellation allocate nothing.
    _pool.reserve(MAX_TIMERS);
    _handlers.reserve(MAX_TIMERS);
}

TimerHelper::~TimerHelper() {
    RemoveAllTimer();
    RemoveTimerMgr(this);
}

TimerHelper* TimerHelper::Instance() {
    if (auto* live = _instance.get()) return live;
    auto* go = engine::GameObject::Create(OBJECT_NAME);
    engine::Object::DontDestroyOnLoad(go);
    _instance = go->AddComponent<TimerHelper>();
    return _instance.get();
}

void TimerHelper::RemoveTimer(int timerId) {
    if (auto* live = _instance.get()) live->Remove(timerId);
}

void TimerHelper::RemoveTimerMgr(TimerHelper* timerMgr) {
    auto it = std::find(timerList.begin(), timerList.end(), static_cast<IAnimatable*>(timerMgr));
    if (it != timerList.end()) timerList.erase(it);
}

int64_t TimerHelper::currentTime() const { return TruncateMs(engine::Time::time() * 1000.0f); }

int64_t TimerHelper::NowOn(const TimerHandler& record) const {
    return record.userFrame ? int64_t{_currFrame} : currentTime();
}

int TimerHelper::AddOneTimeCallTimer(float duration, std::function<void()> onComplete) {
    return CreateTimer(duration, duration, nullptr, std::move(onComplete));
}

int TimerHelper::AddAnyTimeCallTimer(float duration, float interval, std::function<void(float)> onUpdate,
                                     std::function<void()> onComplete) {
    return CreateTimer(duration, interval, std::move(onUpdate), std::move(onComplete));
}

int TimerHelper::AddPerSecondCallTimer(int duration, std::function<void(float)> onUpdate,
                                       std::function<void()> onComplete) {
    return CreateTimer(static_cast<float>(duration), 1.0f, std::move(onUpdate), std::move(onComplete));
}

TimerHandler* TimerHelper::TakeRecord() {
    std::unique_ptr<TimerHandler> record;
    if (!_pool.empty()) {
        record = std::move(_pool.back());
        _pool.pop_back();
    } else {
        record = std::make_unique<TimerHandler>();
    }
    record->generation = ++_generations;
    _handlers.push_back(std::move(record));
    return _handlers.back().get();
}

int TimerHelper::TakeId() {
    int id = IdList.front();
    IdList.erase(IdList.begin());
    return id;
}

int TimerHelper::CreateTimer(float duration, float interval, std::function<void(float)> onUpdate,
                             std::function<void()> onComplete) {
    int64_t durationMs = TruncateMs(duration * 1000.0f);
    int intervalMs = ClampToInt(TruncateMs(interval * 1000.0f));
    if (durationMs <= 0) {
        if (onComplete) onComplete();
        return -1;
    }
    bool repeat = duration > interval;
    // A ticking timer that does not move forward would tick for ever inside one frame.
    if (repeat && intervalMs <= 0)
        throw std::invalid_argument("TimerHelper: a ticking timer needs an interval of at least 1 ms");
    if (IdList.empty())
        throw TimerLimitError("TimerHelper: all " + std::to_string(MAX_TIMERS) + " timer ids are in use");

    TimerHandler* record = TakeRecord();
    record->id = TakeId();
    record->userFrame = false;
    record->repeat = repeat;
    record->period = intervalMs;
    record->exeTime = currentTime() + intervalMs;
    record->duration = record->exeTime + durationMs;
    record->update = std::move(onUpdate);
    record->onComplete = std::move(onComplete);
    return record->id;
}

int TimerHelper::AddFrameRecord(int delay, FrameCall call, std::vector<std::any> args) {
    if (IdList.empty())
        throw TimerLimitError("TimerHelper: all " + std::to_string(MAX_TIMERS) + " timer ids are in use");
    TimerHandler* record = TakeRecord();
    record->id = TakeId();
    record->userFrame = true;
    record->repeat = true;
    record->period = delay;
    record->exeTime = int64_t{_currFrame} + delay;
    record->duration = record->exeTime + delay;
    record->frameCall = std::move(call);
    record->args = std::move(args);
    return record->id;
}

void TimerHelper::Remove(int timerId) {
    for (size_t i = 0; i < _handlers.size(); ++i) {
        if (_handlers[i]->id == timerId) {
            RemoveAt(i);
            return;
        }
    }
}

void TimerHelper::RemoveAt(size_t index) {
    std::unique_ptr<TimerHandler> record = std::move(_handlers[index]);
    _handlers.erase(_handlers.begin() + static_cast<std::ptrdiff_t>(index));
    if (_inPass && static_cast<std::ptrdiff_t>(index) <= _cursor) --_cursor;
    IdList.push_back(record->id);
    record->onComplete = nullptr;
    record->args.clear();
    record->update = nullptr;
    record->frameCall = nullptr;
    record->id = -1;
    _pool.push_back(std::move(record));
}

void TimerHelper::RemoveAllTimer() {
    while (!_handlers.empty()) RemoveAt(0);
}

bool TimerHelper::Holds(const TimerHandler* record, uint64_t generation) const {
    return record->generation == generation && record->id != -1;
}

void TimerHelper::Update() {
    // One helper drives them all, once per frame: the instance, or the first helper when no
    // instance has been made.
    TimerHelper* driver = _instance.get();
    if (!driver && !timerList.empty()) driver = dynamic_cast<TimerHelper*>(timerList.front());
    if (driver != this) return;
    for (size_t i = 0; i < timerList.size(); ++i) timerList[i]->AdvanceTime();
}

void TimerHelper::AdvanceTime() {
    if (_inPass) return;  // called from one of our own callbacks: this frame's pass is running
    ++_currFrame;
    struct PassGuard {
        TimerHelper& self;
        ~PassGuard() {
            self._inPass = false;
            self._cursor = -1;
        }
    } guard{*this};
    _inPass = true;
    // The length is read afresh at every step: timers made by callbacks are reached in this pass.
    for (_cursor = 0; _cursor < static_cast<std::ptrdiff_t>(_handlers.size()); ++_cursor)
        Advance(_handlers[static_cast<size_t>(_cursor)].get());
}

void TimerHelper::Advance(TimerHandler* record) {
    const uint64_t generation = record->generation;
    const int64_t now = NowOn(*record);
    if (now < record->exeTime) return;

    if (!record->repeat) {
        Complete(record, generation);
        return;
    }
    // Every tick that fell due is delivered, in order, even in a frame that comes late.
    while (Holds(record, generation) && record->exeTime <= now) {
        if (record->exeTime < record->duration) {
            record->exeTime = std::min(record->exeTime + record->period, record->duration);
            float secondsLeft = static_cast<float>(record->duration - record->exeTime) / 1000.0f;
            if (record->frameCall) {
                Borrowed<FrameCall> call(record->frameCall, record, generation);
                call.fn()(record->args);
            } else if (record->update) {
                Borrowed<std::function<void(float)>> update(record->update, record, generation);
                update.fn()(secondsLeft);
            }
            if (!Holds(record, generation)) return;
        }
        if (record->exeTime >= record->duration) {
            Complete(record, generation);
            return;
        }
    }
}

void TimerHelper::Complete(TimerHandler* record, uint64_t generation) {
    // The timer is still active while its completion runs and is gone once it has returned, or
    // has failed: a completion is delivered exactly once.
    std::function<void()> onComplete = std::move(record->onComplete);
    record->onComplete = nullptr;
    struct RemoveAfter {
        TimerHelper& self;
        TimerHandler* record;
        uint64_t generation;
        ~RemoveAfter() {
            if (!self.Holds(record, generation)) return;
            auto it = std::find_if(self._handlers.begin(), self._handlers.end(),
                                   [&](const auto& r) { return r.get() == record; });
            if (it != self._handlers.end()) self.RemoveAt(static_cast<size_t>(it - self._handlers.begin()));
        }
    } removeAfter{*this, record, generation};
    if (onComplete) onComplete();
}

void TimerHelper::OnDestroy() {
    RemoveAllTimer();
    RemoveTimerMgr(this);
}

}  // namespace Framework::Utilities
