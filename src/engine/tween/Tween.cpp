/*
 * Runs the timeline common to the tween kinds: played seconds become a pass and a time within it,
 * which is eased and handed to the subclass's Render. Advance scales the frame time and passes the
 * new total to GotoElapsed, which starts the tween on first use, finishes the old pass before a
 * new one begins, and fires the callbacks in order. Kill with completion jumps to the end and
 * fires them too. A callback may kill the tween, so the state is tested again before play goes on.
 * Setters that change how a tween plays take it out of its lane first.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/tween/TweenLane.h"

namespace engine {

Tween::Tween(float duration, Ease defaultEase) : ease_(defaultEase) {
    if (!std::isfinite(duration) || duration < 0)
        throw std::invalid_argument("tween duration must be a finite number of seconds >= 0, got " +
                                    std::to_string(duration));
    SetDuration(duration);
}

Tween::~Tween() = default;

double Tween::elapsed() const { return lane_ ? lane_->ElapsedOf(laneSlot_) : elapsed_; }

void Tween::Unlane(bool requeue) {
    if (lane_) lane_->Release(laneSlot_, requeue);
}

bool Tween::PlainInPass() const {
    return state_ == State::Active && started_ && pass_ >= 0 && !inSequence_ && !onUpdate_ && !curve_ &&
           duration_ > 0 && !completeFired_ && !lane_;
}

Tween& Tween::SetEase(Ease ease) {
    Unlane(true);
    auto n = static_cast<int32_t>(ease);
    if (n < 0 || n > static_cast<int32_t>(kLastEase))
        throw std::invalid_argument("unknown ease number " + std::to_string(n));
    // Unset keeps the kind of tween's own default.
    if (ease != Ease::Unset) ease_ = ease;
    // Ease::Unset drops an earlier curve too, which brings back the named ease held in ease_.
    curve_.reset();
    return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
    Unlane(true);
    // The key range is read before the move below takes the curve's contents. Keys from 1 to 3
    // give start 1 and span 2, so progress 0.5 reads the curve at 2.
    curveStart_ = curve.startTime();
    curveSpan_ = curve.endTime() - curve.startTime();
    curve_ = std::move(curve);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    Unlane(true);
    if (loops < -1) throw std::invalid_argument("tween loops must be -1 (for ever) or >= 0, got " + std::to_string(loops));
    if (type != LoopType::Restart && type != LoopType::Yoyo)
        throw std::invalid_argument("unknown loop type " + std::to_string(static_cast<int>(type)));
    loops_ = loops;
    loopType_ = type;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    Unlane(true);
    // An infinite scale would turn a frozen frame (0 seconds) into NaN time.
    if (!std::isfinite(scale) || scale < 0)
        throw std::invalid_argument("tween time scale must be a finite number >= 0, got " + std::to_string(scale));
    timeScale_ = scale;
    return *this;
}

Tween& Tween::SetClock(TweenClock clock) {
    Unlane(true);
    clock_ = clock;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    Unlane(true);
    target_ = Ref<Object>(target);
    targetLife_ = target ? target->life().get() : nullptr;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    onStart_ = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    Unlane(true);
    onUpdate_ = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

int64_t Tween::completedLoops() const {
    // pass_ is the index of the pass in play and so equals the passes behind it. At completion it
    // still names the last pass, 2 for three loops, hence the separate answer.
    if (completeFired_ && loops_ >= 0) return loops_ == 0 ? 1 : loops_;
    return pass_ < 0 ? 0 : pass_;
}

double Tween::TotalDuration() const {
    // Infinity keeps the end test in GotoElapsed false at every finite time.
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration_) * (loops_ == 0 ? 1 : loops_);
}

void Tween::Advance(float dt) {
    Unlane(true);
    if (state_ != State::Active || inSequence_) return;
    double step = static_cast<double>(dt) * timeScale_;
    if (!(step > 0)) return;  // also refuses NaN
    GotoElapsed(elapsed_ + step);
}

void Tween::RenderPass(int64_t pass, double local) {
    bool forward = loopType_ == LoopType::Restart || pass % 2 == 0;
    // A tween without length has no progress to measure and shows its end value.
    float t = duration_ > 0 ? Mathf::Clamp01(static_cast<float>(local * invDuration_)) : 1.0f;
    // A backward pass retraces the same eased shape from its end. In yoyo pass 1 of a 2 s tween,
    // local 0.5 gives t 0.75 and passTime_ 1.5.
    if (!forward) t = 1.0f - t;
    local = std::clamp(local, 0.0, static_cast<double>(duration_));
    passTime_ = forward ? local : duration_ - local;
    float eased;
    if (curve_)
        eased = curve_->length() > 0 ? curve_->Evaluate(curveStart_ + t * curveSpan_) : t;
    else
        eased = EaseValue(ease_, t);
    Render(t, eased, forward);
}

bool Tween::GotoElapsed(double e) {
    if (state_ == State::Killed) return false;
    // Subclasses write to their target; a destroyed one ends the tween without a word.
    if (target_.destroyed()) {
        EndForLostTarget();
        return false;
    }
    if (!started_) {
        // Set before the callback, so that a call from inside it back into the tween does not run
        // OnStart a second time.
        started_ = true;
        if (onStart_) {
            onStart_();
            if (state_ == State::Killed) return false;
        }
        Startup();
    }
    if (!(e > 0)) e = 0;  // also NaN
    double total = TotalDuration();
    bool reachedEnd = false;
    int64_t pass;
    double local;
    if (e >= total) {
        e = total;
        // The final moment belongs to the last pass: three passes of 2 s at 6 s give pass 2, local
        // 2, where a division would give pass 3, local 0.
        pass = (loops_ <= 1 ? 1 : loops_) - 1;
        local = duration_;
        reachedEnd = true;
    } else if (loops_ == 0 || loops_ == 1) {
        pass = 0;  // the common case: one pass, no division
        local = e;
    } else if (duration_ <= 0) {
        // An endless loop of nothing: hold the end of the first pass.
        pass = 0;
        local = 0;
    } else {
        // e >= 0, so truncation is the floor.
        pass = static_cast<int64_t>(e * invDuration_);
        // At 5 s with a duration of 2, 5 * 0.5 is 2.5: pass 2, local 1.
        local = e - static_cast<double>(pass) * duration_;
        if (local >= duration_) {  // the reciprocal rounded down across a pass boundary
            ++pass;
            local -= duration_;
        }
        // The opposite slip: just short of a boundary the product rounded up to the next whole
        // number.
        if (local < 0) {
            --pass;
            local += duration_;
        }
    }
    // Stored before rendering, so callbacks read the new time from elapsed().
    elapsed_ = e;

    // With a duration of 2, a step from 1.5 to 2.5 shows pass 0 at 2 and then pass 1 at 0.5.
    if (pass != pass_) {
        // Finish the pass we were in, so that whatever lies between here and its end (waypoints,
        // sequence callbacks) is not skipped; a sequence playing backwards leaves through the start.
        if (pass_ >= 0) RenderPass(pass_, pass > pass_ ? duration_ : 0.0);
        if (state_ == State::Killed) return false;
        pass_ = pass;
        OnPassBegin(pass, loopType_ == LoopType::Restart || pass == 0);
        if (state_ == State::Killed) return false;
    }
    RenderPass(pass, local);
    if (state_ == State::Killed) return false;
    if (onUpdate_) {
        onUpdate_();
        if (state_ == State::Killed) return false;
    }
    if (reachedEnd && !completeFired_) {
        // Both are set before the callback, so it sees a complete tween and a Kill from inside it
        // does nothing. The flag also keeps later calls at the end from firing OnComplete again.
        completeFired_ = true;
        state_ = State::Complete;
        if (onComplete_) onComplete_();
    }
    return state_ != State::Killed;
}

void Tween::Kill(bool complete) {
    Unlane(false);
    if (state_ != State::Active) return;
    if (inSequence_ || !complete) {
        state_ = State::Killed;
        return;
    }
    if (loops_ >= 0) {
        GotoElapsed(TotalDuration());
    } else {
        // An endless loop completes at the end of the pass it is in.
        if (!started_) {
            started_ = true;
            if (onStart_) onStart_();
            if (state_ == State::Killed) return;
            Startup();
        }
        // A tween not yet in a pass uses pass 0. A backward yoyo pass ends at the start value, so
        // that is where the tween comes to rest.
        RenderPass(pass_ < 0 ? 0 : pass_, duration_);
        if (state_ == State::Killed) return;
        if (onUpdate_) onUpdate_();
        if (state_ == State::Killed) return;
        completeFired_ = true;
        state_ = State::Complete;
        if (onComplete_) onComplete_();
    }
    // Whichever way completion went, the tween must not stay active after Kill.
    if (state_ == State::Active) state_ = State::Killed;
}

void Tween::RewindForSequence() {
    // A child that has not started has nothing to undo, and GotoElapsed would start it before its
    // slot.
    if (state_ == State::Killed || !started_) return;
    state_ = State::Active;
    completeFired_ = false;
    // With no pass in play, GotoElapsed enters pass 0 without first rendering the old pass to an
    // edge. started_ stays true, so OnStart and Startup do not run again and the start values read
    // the first time are kept.
    pass_ = -1;
    GotoElapsed(0);
}

void Tween::FailIfStarted(const char* what) const {
    if (started_) throw std::logic_error(std::string(what) + ": the tween has already started");
}

}  // namespace engine
