/*
 * Plays an ordered list of tweens and callbacks from one timeline position. The building calls
 * place items at the current end or at a given time and lengthen the duration to fit. Render then
 * works out the new position, runs the callbacks between the last position and this one, and moves
 * each child tween to its own local time, walking the list in reverse when time runs backwards.
 * OnPassBegin rewinds the children when a later pass starts again. Since items can run user code
 * that kills the sequence, the loops test killed() after each one.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

void CheckTime(float seconds, const char* what) {
    if (!std::isfinite(seconds) || seconds < 0)
        throw std::invalid_argument(std::string(what) + ": time must be a finite number of seconds >= 0, got " +
                                    std::to_string(seconds));
}

}  // namespace

Sequence::Sequence() : TweenOf<Sequence>(0.0f, Ease::Linear) {}

void Sequence::Insert(Item item) {
    FailIfStarted("adding to a sequence");
    auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                               [](double start, const Item& i) { return start < i.start; });
    double end = item.start + item.length;
    items_.insert(at, std::move(item));
    // A callback at 3 s in a 2 s timeline makes it 3 s long, and the next appended item starts
    // there.
    if (end > duration_) SetDuration(static_cast<float>(end));
}

Sequence& Sequence::Append(std::shared_ptr<Tween> tween) {
    if (!tween) throw std::invalid_argument("Sequence::Append: no tween");
    FailIfStarted("adding to a sequence");
    if (tween.get() == this) throw std::invalid_argument("a sequence cannot contain itself");
    if (tween->inSequence_) throw std::logic_error("the tween is already part of a sequence");
    if (tween->started_) throw std::logic_error("a tween that has started cannot join a sequence");
    if (tween->state_ != State::Active) throw std::logic_error("a finished or killed tween cannot join a sequence");
    if (tween->loops_ < 0) throw std::invalid_argument("a tween that loops for ever cannot be part of a sequence");
    // Covers all loops: a 2 s tween with 3 loops takes a 6 s slot.
    double length = tween->TotalDuration();
    // Set only once the checks have passed, so a refused tween can still play on its own. From
    // here on Advance ignores it.
    tween->inSequence_ = true;
    Insert(Item{duration_, length, std::move(tween), nullptr});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    CheckTime(seconds, "Sequence::AppendInterval");
    FailIfStarted("adding to a sequence");
    SetDuration(duration_ + seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (!fn) throw std::invalid_argument("Sequence::AppendCallback: no callback");
    Insert(Item{duration_, 0, nullptr, std::move(fn)});
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    CheckTime(time, "Sequence::InsertCallback");
    if (!fn) throw std::invalid_argument("Sequence::InsertCallback: no callback");
    Insert(Item{time, 0, nullptr, std::move(fn)});
    return *this;
}

void Sequence::OnPassBegin(int64_t pass, bool restart) {
    if (!restart || pass == 0) return;
    // Back to the start of the timeline: later tweens first, so that where two tweens drive the
    // same value the earliest one's start value is what shows.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->tween) it->tween->RewindForSequence();
        if (killed()) return;
    }
    // Lies before every start time, so a callback at 0 passes the start > last_ test again.
    last_ = -1;
}

void Sequence::PlayChild(Item& item, double now) {
    Tween& child = *item.tween;
    if (child.state_ == State::Killed) return;
    if (child.target_.destroyed()) {
        child.EndForLostTarget();
        return;
    }
    if (!child.started_ && now < item.start) return;  // its slot has not come yet
    // Past its slot a child is held at its end: start 2 and length 3 give local 2 at 4 s, and 3 at
    // 9 s.
    double local = std::clamp(now - item.start, 0.0, item.length);
    // A child already showing this moment, such as one whose slot is over, is left alone so that
    // its callbacks do not run every frame.
    if (child.started_ && local == child.elapsed_ && child.completeFired_ == (local >= item.length)) return;
    child.GotoElapsed(local);
}

void Sequence::Render(float, float eased, bool) {
    // With an ease or curve the whole timeline bends: eased 0.25 of a 4 s sequence shows second 1.
    double now;
    if (ease() == Ease::Linear && !easeCurve())
        now = passTime();  // exact: callbacks at 1.5 s must fire at 1.5 s, not a rounding step later
    else
        now = duration_ > 0 ? std::clamp(static_cast<double>(eased), 0.0, 1.0) * duration_ : 0.0;
    if (now >= last_) {
        for (auto& item : items_) {
            if (item.callback) {
                // The old position is excluded and the new one included, so a callback at 1.5 s
                // runs on the frame that lands on 1.5 and not on the next.
                if (item.start > last_ && item.start <= now) item.callback();
            } else {
                PlayChild(item, now);
            }
            if (killed()) return;
        }
    } else {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            if (it->callback) {
                // The mirror of the forward test: a callback at the very end, already run on the
                // way there, does not run again at the turn.
                if (it->start >= now && it->start < last_) it->callback();
            } else {
                PlayChild(*it, now);
            }
            if (killed()) return;
        }
    }
    last_ = now;
}

}  // namespace engine
