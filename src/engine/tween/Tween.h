#pragma once
// The common part of every tween: a duration played a number of times (loops), eased, on a
// clock, with callbacks. Subclasses say what a point of progress means (a value, a point on a
// path, a moment of a sequence); this class owns the timeline.
//
// Tweens are shared objects: the manager holds one reference while a tween is active, and the
// caller may keep the handle to change settings, read state or kill it. A finished or killed
// tween stays a valid handle that does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType : int32_t {
    Restart = 0,  // each pass starts again from the start value
    Yoyo = 1,     // every second pass runs backwards
};

enum class TweenClock {
    Scaled,    // the game clock: slows down and stops with the game's time scale
    Unscaled,  // real frame time, whatever the game's time scale
};

class Sequence;
class TweenManager;
class LaneBase;
struct TweenLanes;
template <class T>
class ValueLane;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- Settings; each returns the tween so settings chain -------------------------------
    Tween& SetEase(Ease ease);
    // Eases by a curve: the curve's key range is stretched over the duration and its value is
    // the progress (0 start value, 1 end value). A curve without keys eases linearly.
    Tween& SetEase(AnimationCurve curve);
    // `loops` passes; 0 and 1 both mean one pass, -1 means for ever. Smaller values are refused.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Multiplies the clock's frame time; must be a finite number >= 0.
    Tween& SetTimeScale(float scale);
    Tween& SetClock(TweenClock clock);
    // An engine object the tween belongs to: killing by target finds it, and once the object is
    // destroyed the tween ends without calling back.
    Tween& SetTarget(Object* target);
    // Before the first value is applied (the start value is read after it, so the callback may
    // prepare the target).
    Tween& OnStart(std::function<void()> fn);
    // After every applied step.
    Tween& OnUpdate(std::function<void()> fn);
    // Once the last loop has finished (or on Kill(true)); never for a tween looping for ever
    // unless it is killed with completion.
    Tween& OnComplete(std::function<void()> fn);

    // --- Control ------------------------------------------------------------------------
    // Ends the tween. With `complete` it first jumps to its end value (an endless loop to the end
    // of its current pass) and calls OnUpdate and OnComplete; without, it stops where it is and
    // calls nothing. A tween inside a sequence only stops (the sequence owns its timeline).
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // --- State --------------------------------------------------------------------------
    bool IsActive() const { return state_ == State::Active; }
    bool IsComplete() const { return state_ == State::Complete; }
    bool IsStarted() const { return started_; }
    bool IsInSequence() const { return inSequence_; }
    float duration() const { return duration_; }
    // Seconds played (before easing), over all loops.
    double elapsed() const;
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    // Passes finished so far.
    int64_t completedLoops() const;
    float timeScale() const { return timeScale_; }
    TweenClock clock() const { return clock_; }
    Ease ease() const { return ease_; }
    const AnimationCurve* easeCurve() const { return curve_ ? &*curve_ : nullptr; }
    // Null when none was set or it has been destroyed.
    Object* target() const { return target_.get(); }
    bool targetDestroyed() const { return target_.destroyed(); }

    // Plays `dt` seconds of the tween's clock (its time scale is applied here). The manager
    // calls this once per frame; it does nothing for dt <= 0 or a tween that is not active.
    void Advance(float dt);

protected:
    Tween(float duration, Ease defaultEase);

    // Reads start values; called once, right after OnStart.
    virtual void Startup() {}
    // Shows the point of the current pass at linear progress `t` (0..1, already reversed on
    // backward passes) whose eased progress is `eased` (may overshoot 0..1); `forward` tells the
    // direction of play.
    virtual void Render(float t, float eased, bool forward) = 0;
    // A new pass begins (after the previous one was rendered at its end); `restart` when it
    // starts again from the beginning rather than turning round.
    virtual void OnPassBegin(int64_t /*pass*/, bool /*restart*/) {}
    // Rewinds to the start of the first pass, for a sequence that starts a loop again.
    void RewindForSequence();
    // A plain value tween in the middle of a pass moves to its manager's value lanes, which
    // step it from contiguous storage without a virtual call; `self` is the manager's reference,
    // which the lane then holds. False (and `self` untouched) for every other kind or state.
    virtual bool JoinLane(TweenLanes& /*lanes*/, std::shared_ptr<Tween>& /*self*/) { return false; }
    // A tween in a lane whose playing a call is about to change leaves it first; with
    // `requeue` its manager plays it again (and puts it back in a lane when it can).
    void Unlane(bool requeue);
    bool laned() const { return lane_ != nullptr; }
    // Whether the tween can be stepped without callbacks until its pass ends: active, started,
    // in a pass, not in a sequence, no update callback, no curve, a duration.
    bool PlainInPass() const;
    // Plays to `elapsed` seconds: starts the tween if needed, renders, fires the callbacks.
    // Returns false when the tween was killed on the way.
    bool GotoElapsed(double elapsed);
    void FailIfStarted(const char* what) const;
    // True once killed (by a call or a callback), so that loops over callbacks can stop.
    bool killed() const { return state_ == State::Killed; }
    // Seconds into the pass being rendered, counted in the direction of play (0..duration), in
    // double precision for timelines that need exact times rather than the float progress.
    double passTime() const { return passTime_; }

private:
    friend class Sequence;
    friend class TweenManager;
    template <class T>
    friend class ValueLane;
    enum class State : uint8_t { Active, Complete, Killed };

    double TotalDuration() const;
    void SetDuration(float d) {
        duration_ = d;
        invDuration_ = d > 0 ? 1.0 / d : 0.0;
    }
    void RenderPass(int64_t pass, double local);
    // Ends the tween quietly because its target is gone.
    void EndForLostTarget() { state_ = State::Killed; }

    // Read every frame: kept together at the front.
    double elapsed_ = 0;
    double invDuration_ = 0;  // 1 / duration (0 for none): a multiply per frame, not a divide
    int64_t pass_ = -1;
    double passTime_ = 0;
    float duration_ = 0;
    float timeScale_ = 1;
    int loops_ = 1;
    Ease ease_;
    State state_ = State::Active;
    TweenClock clock_ = TweenClock::Scaled;
    LoopType loopType_ = LoopType::Restart;
    bool started_ = false;
    bool completeFired_ = false;
    bool inSequence_ = false;
    // In a lane, the lane holds the elapsed time; elapsed_ is written back when it leaves.
    LaneBase* lane_ = nullptr;
    uint32_t laneSlot_ = 0;
    Ref<Object> target_;
    const ObjectLife* targetLife_ = nullptr;  // target_'s life flag (kept alive by it), for the lanes
    std::function<void()> onUpdate_;
    // Rarely read.
    std::function<void()> onStart_, onComplete_;
    std::optional<AnimationCurve> curve_;
    float curveStart_ = 0, curveSpan_ = 0;
};

// The settings again, returning the kind of tween they were called on, so that chains like
// Tweens::Path(...)->SetEase(Ease::Linear).SetLookAhead(0) keep the path tween's own settings.
template <class Self>
class TweenOf : public Tween {
public:
    Self& SetEase(Ease ease) { return Again(Tween::SetEase(ease)); }
    Self& SetEase(AnimationCurve curve) { return Again(Tween::SetEase(std::move(curve))); }
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) { return Again(Tween::SetLoops(loops, type)); }
    Self& SetTimeScale(float scale) { return Again(Tween::SetTimeScale(scale)); }
    Self& SetClock(TweenClock clock) { return Again(Tween::SetClock(clock)); }
    Self& SetTarget(Object* target) { return Again(Tween::SetTarget(target)); }
    Self& OnStart(std::function<void()> fn) { return Again(Tween::OnStart(std::move(fn))); }
    Self& OnUpdate(std::function<void()> fn) { return Again(Tween::OnUpdate(std::move(fn))); }
    Self& OnComplete(std::function<void()> fn) { return Again(Tween::OnComplete(std::move(fn))); }

protected:
    using Tween::Tween;

private:
    Self& Again(Tween&) { return static_cast<Self&>(*this); }
};

}  // namespace engine
