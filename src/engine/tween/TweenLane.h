#pragma once
// The manager's fast path for plain value tweens. A float or vector tween in the middle of a
// pass with nothing to call back (no update callback, no curve, not in a sequence) moves into
// the lane of its value type: one contiguous array of slots holding everything a frame needs
// (times, ease, start and end values, where to write). A frame then costs the ease and one
// write per tween, without a virtual call or a trip to the tween's own heap block.
//
// The tween object stays the handle: its state reads through to the lane, and any call that
// changes how it plays (a setting, Advance, Kill) takes it out first. It goes back to the
// manager's general list for the frame that ends its pass (where callbacks, loops and completion
// are handled) and comes back on the next frame if it still qualifies.
//
// Order: a lane steps its tweens in the order they joined, and the lanes run before the general
// list, so a tween that joins after its frame in the list, or leaves a lane at the end of its
// pass, plays exactly once per frame. Of two plain value tweens of one type writing the same
// value, the one started later still wins; between a laned tween and one in the general list
// (a tween with an update callback, a path, a sequence) the general one writes last.
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/ValueWriter.h"

namespace engine {

class LaneBase {
public:
    virtual ~LaneBase() = default;
    virtual double ElapsedOf(uint32_t slot) const = 0;
    // Takes the tween in `slot` out, writing its time back. With `requeue` the tween returns to
    // the manager's general list; without (a kill) the lane lets it go at its next compaction.
    virtual void Release(uint32_t slot, bool requeue) = 0;
};

template <class T>
class ValueLane final : public LaneBase {
public:
    explicit ValueLane(std::vector<std::shared_ptr<Tween>>& general) : general_(general) {}
    ~ValueLane() override {
        // Handles may outlive the manager: they must not point into a lane that is gone.
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].live()) Detach(i);
    }
    ValueLane(const ValueLane&) = delete;
    ValueLane& operator=(const ValueLane&) = delete;

    // Moves `tween` (whose manager reference is `self`) in; the caller has checked that it is
    // a plain tween in a pass.
    void Join(Tween& tween, std::shared_ptr<Tween>& self, T start, T end, ValueWriter<T> writer) {
        Slot s;
        s.elapsed = tween.elapsed_;
        s.passStart = static_cast<double>(tween.pass_) * tween.duration_;
        s.invDuration = tween.invDuration_;
        // A little short of the pass end (and so of the tween's end, which ends a pass): the
        // frames near it are played by the general path, whose exact rules then decide.
        s.leaveAt = static_cast<float>(static_cast<double>(tween.duration_) * (1 - kEndMargin));
        s.timeScale = tween.timeScale_;  // widened exactly: the product below rounds as before
        if (writer.field) {
            s.where = writer.field;
        } else {
            s.call = writer.call;
            s.where = writer.context;
        }
        s.start = start;
        s.end = end;
        // Unset and numbers outside the set play as the default ease, as EaseValue has it.
        Ease ease = tween.ease_;
        if (ease <= Ease::Unset || ease > kLastEase) ease = kDefaultEase;
        s.ease = static_cast<uint8_t>(ease);
        s.flags = kLive;
        if (tween.clock_ == TweenClock::Unscaled) s.flags |= kUnscaled;
        if (!(tween.loopType_ == LoopType::Restart || tween.pass_ % 2 == 0)) s.flags |= kBackward;
        if (tween.targetLife_ != nullptr) s.flags |= kTargeted;
        if (s.call) s.flags |= kCall;
        tween.lane_ = this;
        tween.laneSlot_ = static_cast<uint32_t>(slots_.size());
        slots_.push_back(s);
        lives_.push_back(tween.targetLife_);
        owners_.push_back(std::move(self));
    }

    // One frame for every tween in the lane. The lane is walked in runs of one ease, each run by
    // a loop made for that ease, so the ease's formula is inlined and no tween pays for picking
    // it; the order of the tweens stays the order they joined.
    void Update(float scaledDt, float unscaledDt) {
        const size_t count = slots_.size();
        size_t i = 0;
        while (i < count) i = (this->*kRuns[slots_[i].ease])(i, count, scaledDt, unscaledDt);
    }

    double ElapsedOf(uint32_t slot) const override { return slots_[slot].elapsed; }

    void Release(uint32_t slot, bool requeue) override {
        Detach(slot);
        slots_[slot].flags &= static_cast<uint8_t>(~kLive);
        dead_ = true;
        if (requeue) general_.push_back(std::move(owners_[slot]));
    }

    // Drops released slots, keeping the order of the rest. Never while the lane is being walked.
    void Compact() {
        if (!dead_) return;
        size_t out = 0;
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].live()) continue;
            if (out != i) {
                slots_[out] = slots_[i];
                lives_[out] = lives_[i];
                owners_[out] = std::move(owners_[i]);
            }
            owners_[out]->laneSlot_ = static_cast<uint32_t>(out);
            ++out;
        }
        slots_.resize(out);
        lives_.resize(out);
        owners_.resize(out);  // drops the killed tweens' references
        dead_ = false;
    }

    // The tweens in the lane, for the manager's queries and kills.
    template <class F>
    void ForEach(F&& f) const {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].live()) f(owners_[i]);
    }

private:
    // Relative distance from a pass end at which a tween leaves the lane; far above the
    // rounding of the time sums, far below a frame.
    static constexpr double kEndMargin = 1e-6;

    // A slot's flags. A slot with kLive alone (or with kCall) is the common case: a scaled
    // tween playing forwards, with no target to watch; the lane plays those on a short path.
    static constexpr uint8_t kLive = 1;
    static constexpr uint8_t kTargeted = 2;  // ends quietly when its target is destroyed
    static constexpr uint8_t kUnscaled = 4;  // on the unscaled clock
    static constexpr uint8_t kBackward = 8;  // a yoyo pass going back
    static constexpr uint8_t kCall = 16;     // writes through a setter, not into a field

    // What a frame reads, packed: one cache line for a float tween. The tween itself and its
    // target's life flag are in the arrays beside, read only when needed.
    struct Slot {
        double elapsed = 0;
        double passStart = 0;    // elapsed time at which the current pass began
        double invDuration = 0;  // as the tween's own, so the progress rounds the same
        void* where = nullptr;   // the field, or the setter's context
        void (*call)(void*, T) = nullptr;
        double timeScale = 1;    // the tween's float time scale
        float leaveAt = 0;       // seconds into the pass at which the tween leaves the lane
        T start{}, end{};
        uint8_t ease = 0;
        uint8_t flags = 0;
        bool live() const { return flags & kLive; }
    };

    using Run = size_t (ValueLane::*)(size_t, size_t, float, float);

    // Steps the tweens from `i` on while they have ease E; returns where the run ends. Plain
    // slots take the short path (the same maths as StepOne without the choices they do not
    // need); the rest, and any tween whose pass ends now, go through StepOne.
    template <Ease E>
    size_t StepRun(size_t i, size_t count, float scaledDt, float unscaledDt) {
        const double scaled = static_cast<double>(scaledDt);
        Slot* base = slots_.data();
        for (; i < count; ++i) {
            Slot& s = base[i];
            if (s.ease != static_cast<uint8_t>(E)) break;
            if ((s.flags & ~kCall) == kLive) {
                double step = scaled * s.timeScale;
                if (!(step > 0)) continue;
                double e = s.elapsed + step;
                double local = e - s.passStart;
                if (local < s.leaveAt) {
                    s.elapsed = e;
                    float p = Mathf::Clamp01(static_cast<float>(local * s.invDuration));
                    T value = detail::TweenLerp(s.start, s.end, EaseValue(E, p));
                    if (s.flags == kLive) {
                        *static_cast<T*>(s.where) = value;
                    } else {
                        Tween* t = owners_[i].get();
                        Guarded(*t, [&] { s.call(s.where, value); });
                        base = slots_.data();
                    }
                    continue;
                }
            }
            StepOne<E>(i, scaledDt, unscaledDt);
            base = slots_.data();  // a setter may have started tweens that joined the lane
        }
        return i;
    }

    template <int... N>
    static constexpr std::array<Run, sizeof...(N)> MakeRuns(std::integer_sequence<int, N...>) {
        return {&ValueLane::StepRun<static_cast<Ease>(N)>...};
    }
    // One loop per ease number; a slot always holds a number of the set (normalised on joining).
    static constexpr std::array<Run, static_cast<size_t>(kLastEase) + 1> kRuns =
        MakeRuns(std::make_integer_sequence<int, static_cast<int>(kLastEase) + 1>());

    template <Ease E>
    [[gnu::always_inline]] void StepOne(size_t i, float scaledDt, float unscaledDt) {
        Slot& s = slots_[i];
        if (!s.live()) return;
        if ((s.flags & kTargeted) && !lives_[i]->alive) {
            Tween* t = owners_[i].get();
            Release(static_cast<uint32_t>(i), false);
            t->EndForLostTarget();
            return;
        }
        double step = static_cast<double>((s.flags & kUnscaled) ? unscaledDt : scaledDt) * s.timeScale;
        if (!(step > 0)) return;
        double e = s.elapsed + step;
        double local = e - s.passStart;
        if (local >= s.leaveAt) {
            // The pass (or the tween) ends about now: the general path plays this frame
            // (pass change, loops, completion and its callback).
            Tween* t = owners_[i].get();
            Release(static_cast<uint32_t>(i), true);
            Guarded(*t, [&] { t->GotoElapsed(e); });
            return;
        }
        s.elapsed = e;
        // The same maths as Tween::RenderPass, so a tween shows the same values in a lane
        // as out of it.
        float p = Mathf::Clamp01(static_cast<float>(local * s.invDuration));
        if (s.flags & kBackward) p = 1.0f - p;
        T value = detail::TweenLerp(s.start, s.end, EaseValue(E, p));
        if (!(s.flags & kCall)) {
            *static_cast<T*>(s.where) = value;
        } else {
            Tween* t = owners_[i].get();
            // A setter may throw (a script error); it ends its own tween only.
            Guarded(*t, [&] { s.call(s.where, value); });
        }
    }

    void Detach(size_t slot) {
        Tween* t = owners_[slot].get();
        t->elapsed_ = slots_[slot].elapsed;
        t->lane_ = nullptr;
    }

    template <class F>
    static void Guarded(Tween& t, F&& f) {
        try {
            f();
        } catch (...) {
            t.Unlane(false);
            t.EndForLostTarget();
            Log::Exception(std::current_exception());
        }
    }

    std::vector<Slot> slots_;
    std::vector<const ObjectLife*> lives_;        // the target's life flag, or null
    std::vector<std::shared_ptr<Tween>> owners_;  // the manager's references, beside the slots
    std::vector<std::shared_ptr<Tween>>& general_;
    bool dead_ = false;
};

// The lanes of one manager, by value type.
struct TweenLanes {
    explicit TweenLanes(std::vector<std::shared_ptr<Tween>>& general) : floats(general), vectors2(general), vectors3(general) {}
    ValueLane<float> floats;
    ValueLane<Vector2> vectors2;
    ValueLane<Vector3> vectors3;

    template <class T>
    ValueLane<T>& Of() {
        if constexpr (std::is_same_v<T, float>) return floats;
        else if constexpr (std::is_same_v<T, Vector2>) return vectors2;
        else return vectors3;
    }
    void Update(float scaledDt, float unscaledDt) {
        floats.Update(scaledDt, unscaledDt);
        vectors2.Update(scaledDt, unscaledDt);
        vectors3.Update(scaledDt, unscaledDt);
    }
    void Compact() {
        floats.Compact();
        vectors2.Compact();
        vectors3.Compact();
    }
    template <class F>
    void ForEach(F&& f) const {
        floats.ForEach(f);
        vectors2.ForEach(f);
        vectors3.ForEach(f);
    }
};

}  // namespace engine
