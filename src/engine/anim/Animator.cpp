/*
 * Plays a controller's states on one layer and poses the object's bones. Parameter setters only
 * store values; Update moves the playheads, takes the transitions that fall due, writes the pose
 * and then sends the clip events passed on the way. Values, bindings and playheads belong to the
 * bound controller and are rebuilt by ResetState when it changes, so entry points that use them
 * first go through Ready or EnsureReady. Event handlers may call back into the animator or destroy
 * it, which shapes how the event list is handled.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorHash.h"
#include "engine/anim/LoopTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

using PType = AnimatorControllerParameterType;

namespace {

// More state changes than this in one update (zero-length chains of exit times) wait for the
// next update, so a cycle of transitions can never hold up the frame.
constexpr int kMaxStateChangesPerUpdate = 8;
// A very short looping clip in a very long frame still fires each event at most this often.
constexpr double kMaxLoopsPerUpdate = 1000;

bool IsFloat(PType t) { return t == PType::Float; }
bool IsInt(PType t) { return t == PType::Int; }

// Lets SetBool and GetBool work on triggers as well, while SetTrigger and ResetTrigger refuse a
// plain bool.
bool IsBoolOrTrigger(PType t) { return t == PType::Bool || t == PType::Trigger; }
bool IsTrigger(PType t) { return t == PType::Trigger; }

}  // namespace

// --- AnimatorStateInfo --------------------------------------------------------------------

bool AnimatorStateInfo::IsName(std::string_view n) const {
    int h = AnimatorStringToHash(n);
    // An info that describes no state has an empty name and matches nothing, whatever the text
    // hashes to.
    return !name.empty() && (h == shortNameHash || h == fullPathHash);
}

bool AnimatorStateInfo::IsTag(std::string_view t) const { return !name.empty() && AnimatorStringToHash(t) == tagHash; }

// --- Controller and state -----------------------------------------------------------------

int Animator::StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

void Animator::set_runtimeAnimatorController(RuntimeAnimatorController* c) {
    controller_ = AssetRef<RuntimeAnimatorController>(c);
    // Assigning the same controller again also starts over, with parameters back at their
    // defaults.
    ResetState();
}

Animator& Animator::Ready() const {
    // The getters are const for callers; the state they read is made lazily for the controller
    // the animator refers to, which content loading or cloning may have set directly.
    auto& self = const_cast<Animator&>(*this);
    self.EnsureReady();
    return self;
}

void Animator::EnsureReady() {
    RuntimeAnimatorController* c = controller_.get();
    // The instance id is compared as well because a new controller can be created at the address
    // of one that was destroyed.
    if (c != bound_ || (c && c->GetInstanceID() != boundId_)) ResetState();
}

void Animator::ResetState() {
    RuntimeAnimatorController* c = controller_.get();
    bound_ = c;
    boundId_ = c ? c->GetInstanceID() : 0;
    values_.clear();
    setTriggers_ = 0;
    bindings_.clear();
    boundStates_.clear();
    inTransition_ = false;
    transitionTime_ = transitionDuration_ = 0;
    next_ = {};
    current_ = {};
    // During dispatch the loop in DispatchEvents is still walking this list by index and clears it
    // itself, so events already collected are still sent.
    if (!dispatching_) events_.clear();
    if (!c) return;
    for (auto& p : c->parameters) {
        // One value per parameter in the controller's order, so an index from FindParameter serves
        // both lists.
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
        // setTriggers_ must equal the number of trigger values that are true: at zero,
        // MayTransition and FindTransition pass over every transition that waits for a trigger.
        if (p.type == PType::Trigger && p.defaultBool) ++setTriggers_;
    }
    bindings_.resize(c->states.size());
    boundStates_.assign(c->states.size(), 0);
    // A default state out of range is brought to the nearest one: with three states, 7 becomes 2
    // and -1 becomes 0.
    if (!c->states.empty()) current_ = {std::clamp(c->defaultState, 0, static_cast<int>(c->states.size()) - 1), 0.0};
}

void Animator::Rebind() { ResetState(); }

const AnimatorState* Animator::StateAt(int index) const {
    if (!bound_ || index < 0 || index >= static_cast<int>(bound_->states.size())) return nullptr;
    return &bound_->states[static_cast<size_t>(index)];
}

void Animator::OnEnable() {
    // A reset here also returns the parameters to their defaults, so values set while the animator
    // was disabled are lost unless keepAnimatorStateOnDisable is true.
    if (wasDisabled_ && !keepAnimatorStateOnDisable) ResetState();
    wasDisabled_ = false;
    AnimationSystem::Current().Add(this);
}

void Animator::OnDisable() {
    wasDisabled_ = true;
    AnimationSystem::Current().Remove(this);
}

// --- Parameters -------------------------------------------------------------------------------

namespace {

// "'WalkTrigger'" or "with id 123", for warnings.
std::string Label(int id, std::string_view name) {
    return name.empty() ? "with id " + std::to_string(id) : "'" + std::string(name) + "'";
}

void Warn(const Component& c, const char* call, const std::string& problem) {
    std::string owner = c.gameObject() ? c.gameObject()->name() : std::string("?");
    Log::Warning("Animator on '" + owner + "': " + call + ": " + problem);
}

}  // namespace

int Animator::ParameterIndex(int id, std::string_view name, bool (*fits)(PType), const char* call) const {
    // Ready comes first, so an index returned from here fits values_ as well as the controller's
    // parameters. Each failure warns once, naming the calling method, and gives -1.
    const Animator& self = Ready();
    if (!self.bound_) {
        Warn(*this, call, "no controller, so no parameter " + Label(id, name));
        return -1;
    }
    int index = self.bound_->FindParameter(id);
    if (index < 0) {
        Warn(*this, call, "parameter " + Label(id, name) + " does not exist");
        return -1;
    }
    if (!fits(self.bound_->parameters[static_cast<size_t>(index)].type)) {
        Warn(*this, call, "parameter " + Label(id, name) + " is of another type");
        return -1;
    }
    return index;
}

void Animator::SetValue(int id, std::string_view name, bool (*fits)(PType), const char* call, float f, int i, bool b) {
    int index = ParameterIndex(id, name, fits, call);
    if (index < 0) return;
    Value& v = values_[static_cast<size_t>(index)];
    // Counts the change and not the call, so it must run before `v` is overwritten: setting a
    // trigger already set adds 1 - 1 = 0, resetting a set one adds 0 - 1 = -1.
    if (bound_->parameters[static_cast<size_t>(index)].type == PType::Trigger) setTriggers_ += int(b) - int(v.b);
    v = {f, i, b};
}

// The name overloads below look parameters up by hash just as the id ones do; they pass the name
// along only so that a warning can show it.
void Animator::SetFloat(int id, float v) { SetValue(id, {}, IsFloat, "SetFloat", v, 0, false); }
void Animator::SetFloat(std::string_view name, float v) { SetValue(StringToHash(name), name, IsFloat, "SetFloat", v, 0, false); }
void Animator::SetInteger(int id, int v) { SetValue(id, {}, IsInt, "SetInteger", 0, v, false); }
void Animator::SetInteger(std::string_view name, int v) { SetValue(StringToHash(name), name, IsInt, "SetInteger", 0, v, false); }
void Animator::SetBool(int id, bool v) { SetValue(id, {}, IsBoolOrTrigger, "SetBool", 0, 0, v); }
void Animator::SetBool(std::string_view name, bool v) { SetValue(StringToHash(name), name, IsBoolOrTrigger, "SetBool", 0, 0, v); }
void Animator::SetTrigger(int id) { SetValue(id, {}, IsTrigger, "SetTrigger", 0, 0, true); }
void Animator::SetTrigger(std::string_view name) { SetValue(StringToHash(name), name, IsTrigger, "SetTrigger", 0, 0, true); }
void Animator::ResetTrigger(int id) { SetValue(id, {}, IsTrigger, "ResetTrigger", 0, 0, false); }
void Animator::ResetTrigger(std::string_view name) {
    SetValue(StringToHash(name), name, IsTrigger, "ResetTrigger", 0, 0, false);
}

float Animator::GetFloat(int id) const {
    int i = ParameterIndex(id, {}, IsFloat, "GetFloat");
    // A failed lookup has already warned; the getters then give 0 or false.
    return i < 0 ? 0.0f : values_[static_cast<size_t>(i)].f;
}
float Animator::GetFloat(std::string_view name) const {
    int i = ParameterIndex(StringToHash(name), name, IsFloat, "GetFloat");
    return i < 0 ? 0.0f : values_[static_cast<size_t>(i)].f;
}
int Animator::GetInteger(int id) const {
    int i = ParameterIndex(id, {}, IsInt, "GetInteger");
    return i < 0 ? 0 : values_[static_cast<size_t>(i)].i;
}
int Animator::GetInteger(std::string_view name) const {
    int i = ParameterIndex(StringToHash(name), name, IsInt, "GetInteger");
    return i < 0 ? 0 : values_[static_cast<size_t>(i)].i;
}
bool Animator::GetBool(int id) const {
    int i = ParameterIndex(id, {}, IsBoolOrTrigger, "GetBool");
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(StringToHash(name), name, IsBoolOrTrigger, "GetBool");
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}

int Animator::parameterCount() const {
    const Animator& self = Ready();
    return self.bound_ ? static_cast<int>(self.bound_->parameters.size()) : 0;
}

std::vector<AnimatorControllerParameter> Animator::parameters() const {
    const Animator& self = Ready();
    // A copy of the definitions with their default values; the current values are in values_.
    return self.bound_ ? self.bound_->parameters : std::vector<AnimatorControllerParameter>{};
}

// --- Playing states directly -----------------------------------------------------------------

int Animator::ResolveState(int hash, std::string_view name, int layer, const char* call) const {
    Ready();
    // Layers 0 and -1 both mean the single layer here. The information getters further down accept
    // only 0.
    if (layer != 0 && layer != -1) {
        Warn(*this, call, "no layer " + std::to_string(layer));
        return -1;
    }
    int index = bound_ ? bound_->FindState(hash) : -1;
    if (index < 0) Warn(*this, call, "no state " + Label(hash, name));
    return index;
}

void Animator::EnterState(int state, float normalizedTime) {
    const AnimatorState* s = StateAt(state);
    // The playhead counts seconds of the state's own time: 0.5 into a state of length 2 starts at
    // 1.0. The time is set directly and not through Advance, so events before the starting point
    // do not fire.
    current_ = {state, s ? static_cast<double>(normalizedTime) * s->length : 0.0};
    inTransition_ = false;
    next_ = {};
}

void Animator::StartTransition(int destination, double durationSeconds, float normalizedOffset) {
    // Without a duration there is nothing to blend, so the destination becomes current at once and
    // inTransition_ stays false.
    if (durationSeconds <= 0) {
        EnterState(destination, normalizedOffset);
        return;
    }
    const AnimatorState* s = StateAt(destination);
    // current_ keeps playing beside next_ until Update finds the duration used up and moves next_
    // into its place.
    next_ = {destination, s ? static_cast<double>(normalizedOffset) * s->length : 0.0};
    inTransition_ = true;
    transitionTime_ = 0;
    transitionDuration_ = durationSeconds;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int index = ResolveState(StringToHash(stateName), stateName, layer, "Play");
    if (index >= 0) Play(bound_->states[static_cast<size_t>(index)].nameHash, layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    int index = ResolveState(stateHash, {}, layer, "Play");
    if (index < 0) return;
    // A negative time asks for no particular start: a state already playing carries on
    // undisturbed, another starts at 0. A state that a transition is just leading away from also
    // starts again at 0.
    if (normalizedTime < 0) {
        if (inTransition_ && next_.state == index) {
            // Heading there already: arrive now, where the destination has got to.
            current_ = next_;
            inTransition_ = false;
            next_ = {};
            return;
        }
        if (!inTransition_ && current_.state == index) return;
        normalizedTime = 0;
    }
    EnterState(index, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    int index = ResolveState(StringToHash(stateName), stateName, layer, "CrossFade");
    if (index >= 0)
        CrossFade(bound_->states[static_cast<size_t>(index)].nameHash, normalizedTransitionDuration, layer,
                  normalizedTimeOffset);
}

void Animator::CrossFade(int stateHash, float normalizedTransitionDuration, int layer, float normalizedTimeOffset) {
    int index = ResolveState(stateHash, {}, layer, "CrossFade");
    if (index < 0) return;
    // A fade begun during a transition first jumps to that transition's destination, at the time
    // it has reached, and blends from there; the state being left is dropped.
    if (inTransition_) EnterState(next_.state, static_cast<float>(NormalizedTime(next_)));
    const AnimatorState* from = StateAt(current_.state);
    // The duration is a fraction of the state being left, turned into seconds of play: 0.5 of a
    // state of length 2 at speed 2 lasts 0.5 * 2 / 2 = 0.5 seconds. A stopped state counts as
    // speed 1 to avoid dividing by zero.
    double rate = from && from->speed != 0 ? std::abs(from->speed) : 1.0;
    double seconds = from ? std::max(0.0f, normalizedTransitionDuration) * from->length / rate : 0.0;
    StartTransition(index, seconds, std::clamp(normalizedTimeOffset, 0.0f, 1.0f));
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float normalizedTimeOffset) {
    int index = ResolveState(StringToHash(stateName), stateName, layer, "CrossFadeInFixedTime");
    if (index >= 0)
        CrossFadeInFixedTime(bound_->states[static_cast<size_t>(index)].nameHash, fixedTransitionDuration, layer,
                             normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(int stateHash, float fixedTransitionDuration, int layer, float normalizedTimeOffset) {
    int index = ResolveState(stateHash, {}, layer, "CrossFadeInFixedTime");
    if (index < 0) return;
    if (inTransition_) EnterState(next_.state, static_cast<float>(NormalizedTime(next_)));
    StartTransition(index, std::max(0.0f, fixedTransitionDuration), std::clamp(normalizedTimeOffset, 0.0f, 1.0f));
}

// --- State information -----------------------------------------------------------------------

double Animator::NormalizedTime(const Playhead& p) const {
    const AnimatorState* s = StateAt(p.state);
    // Not wrapped: a looping state of length 2 whose playhead is at 5 gives 2.5, so the whole part
    // counts the loops.
    return s ? p.time / s->length : 0.0;
}

AnimatorStateInfo Animator::InfoOf(const Playhead& p) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateAt(p.state);
    if (!s) return info;
    info.name = s->name;
    info.shortNameHash = s->nameHash;
    info.fullPathHash = s->fullPathHash;
    info.tagHash = s->tagHash;
    info.normalizedTime = static_cast<float>(NormalizedTime(p));
    // The time one pass takes at the state's speed: length 3 at speed 1.5 is reported as 2. The
    // animator's own speed is not included.
    info.length = s->speed != 0 ? s->length / std::abs(s->speed) : s->length;
    info.speed = s->speed;
    info.speedMultiplier = 1;
    info.loop = s->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    Ready();
    return layer == 0 ? InfoOf(current_) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    Ready();
    // Outside a transition next_ holds no state, so the caller gets an empty info.
    return layer == 0 && inTransition_ ? InfoOf(next_) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    Ready();
    return layer == 0 && inTransition_;
}

bool Animator::HasState(int layer, int stateHash) const {
    Ready();
    return layer == 0 && bound_ && bound_->FindState(stateHash) >= 0;
}

std::string Animator::GetLayerName(int layer) const {
    Ready();
    return layer == 0 && bound_ ? RuntimeAnimatorController::kLayerName : "";
}

// --- Stepping --------------------------------------------------------------------------------

void Animator::Update(float deltaTime) {
    EnsureReady();
    if (!bound_ || current_.state < 0) return;
    // An update made from inside an event handler appends to the list that the outer
    // DispatchEvents is still working through.
    if (!dispatching_) events_.clear();
    // A negative product plays backwards: both playheads then move back, while a transition still
    // runs on towards its end.
    double remaining = static_cast<double>(deltaTime) * static_cast<double>(speed);
    // True only until the first state change of this update. After that, transitions due at once
    // wait, and only an exit time reached later in the remaining time can fire.
    bool immediate = true;
    int changes = 0;
    while (changes < kMaxStateChangesPerUpdate) {
        if (inTransition_) {
            // With 0.5 remaining and 0.3 left of the transition, both states advance 0.3 and 0.2
            // goes to the state arrived at. With -0.5 remaining, the step is -0.3 and -0.2 is
            // left.
            double left = transitionDuration_ - transitionTime_;
            double take = std::min(std::abs(remaining), left);
            double step = remaining < 0 ? -take : take;
            Advance(current_, step);
            Advance(next_, step);
            transitionTime_ += take;
            remaining -= step;
            // Still short of the end means the step used up all the time, so `remaining` is
            // exactly 0.
            if (transitionTime_ < transitionDuration_) break;
            current_ = next_;
            next_ = {};
            inTransition_ = false;
            ++changes;
            immediate = false;  // the state arrived at waits for the next update for its conditions
            continue;
        }
        double at = 0;
        const AnimatorStateTransition* t = MayTransition() ? FindTransition(remaining, immediate, at) : nullptr;
        if (!t) break;
        // The old state first plays up to the moment of the transition, so its events until then
        // are collected. This has to come before Fire, which replaces current_ when the transition
        // has no duration.
        Advance(current_, at);
        remaining -= at;
        Fire(*t);
        ++changes;
        immediate = false;
    }
    // Time is left when no transition fell due or when the limit on changes was reached. In the
    // second case a transition may just have begun, so both playheads move; its time is held at
    // the duration and the next update completes it.
    if (remaining != 0) {
        Advance(current_, remaining);
        if (inTransition_) {
            Advance(next_, remaining);
            transitionTime_ = std::min(transitionDuration_, transitionTime_ + std::abs(remaining));
        }
    }
    // The pose is written before events are sent, so handlers see the bones where this update put
    // them.
    ApplyPose();
    if (!events_.empty()) DispatchEvents();
}

void Animator::Advance(Playhead& p, double animatorTime) {
    const AnimatorState* s = StateAt(p.state);
    if (!s || animatorTime == 0) return;
    double from = p.time;
    double to = from + animatorTime * static_cast<double>(s->speed);
    // A state that does not loop stops at 0 going backwards but runs on past its length going
    // forwards, so its normalised time can pass 1 and reach exit times above 1. A looping playhead
    // may go below 0.
    if (!s->loop) to = std::max(0.0, to);
    CollectEvents(*s, from, to);
    p.time = to;
}

void Animator::CollectEvents(const AnimatorState& s, double from, double to) {
    AnimationClip* clip = s.motion.get();
    if (!clip || clip->events().empty() || from == to) return;
    const auto& events = clip->events();
    const double length = s.length;
    // Kept as clip and index, since the events are sent only after all stepping and posing is
    // done.
    auto push = [&](size_t i) { events_.push_back({s.motion, i}); };
    bool forward = to > from;
    if (s.loop) {
        // Each pass over an event fires it: [from, to) forwards, (to, from] backwards.
        double lo = std::min(from, to), hi = std::max(from, to);
        // Drops the earliest loops of the step and keeps those nearest to where the playhead
        // arrives, in either direction.
        if ((hi - lo) / length > kMaxLoopsPerUpdate) {
            if (forward) lo = hi - kMaxLoopsPerUpdate * length;
            else hi = lo + kMaxLoopsPerUpdate * length;
        }
        // With length 2, an event at 0.5 and a step from 1.5 to 4.7, loops 0 to 2 are tried: the
        // event lies at 0.5, 2.5 and 4.5, and the last two fire.
        double k0 = std::floor(lo / length), k1 = std::floor(hi / length);
        if (forward) {
            for (double k = k0; k <= k1; ++k)
                for (size_t i = 0; i < events.size(); ++i) {
                    double at = k * length + events[i].time;
                    if (at >= lo && at < hi) push(i);
                }
        } else {
            // Loops and events are both walked in reverse, so events fire in the order the
            // playhead passes them.
            for (double k = k1; k >= k0; --k)
                for (size_t i = events.size(); i-- > 0;) {
                    double at = k * length + events[i].time;
                    if (at > lo && at <= hi) push(i);
                }
        }
        return;
    }
    // Once through: the playhead stays within the clip; an event at its very end fires when
    // the end is reached.
    double p0 = std::clamp(from, 0.0, length), p1 = std::clamp(to, 0.0, length);
    // A playhead resting beyond the end clamps to the same point each time, so an event at the end
    // does not fire again every frame.
    if (p0 == p1) return;
    if (forward) {
        for (size_t i = 0; i < events.size(); ++i) {
            double at = events[i].time;
            // The second test catches the end, which the half-open range leaves out: with length 1
            // and a step from 0.9 to 1.2, an event at 1 fires once on arrival.
            if ((at >= p0 && at < p1) || (at >= length && p1 >= length)) push(i);
        }
    } else {
        for (size_t i = events.size(); i-- > 0;) {
            double at = events[i].time;
            // The mirror of the forward case: an event at time 0 fires when the playhead gets back
            // to the start.
            if ((at > p1 && at <= p0) || (at <= 0 && p1 <= 0)) push(i);
        }
    }
}

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    // Every condition has to hold, and a transition without conditions passes. Nothing is used up
    // here; Fire clears the triggers once the transition is chosen.
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        PType type = bound_->parameters[static_cast<size_t>(c.parameter)].type;
        float number = type == PType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
            case AnimatorConditionMode::Less: ok = number < c.threshold; break;
            // The threshold is a float, so it is rounded to the nearest whole number before
            // comparing: 2.6 matches 3.
            case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::MayTransition() const {
    // Most transitions of a character wait for a trigger (52 of the person's, one per state);
    // while none is set only the others can fire.
    if (setTriggers_ > 0) return true;
    const auto& untriggered = bound_->untriggeredTransitions();
    return !untriggered.anyState.empty() || !untriggered.byState[static_cast<size_t>(current_.state)].empty();
}

// Finds the transition that falls due earliest within this step and sets `at` to the animator time
// until then. It changes nothing, so the caller has to advance the state and call Fire.
const AnimatorStateTransition* Animator::FindTransition(double animatorTime, bool immediate, double& at) const {
    const AnimatorState* s = StateAt(current_.state);
    if (!s) return nullptr;
    const bool anyTrigger = setTriggers_ > 0;
    const auto& untriggered = bound_->untriggeredTransitions();
    const double n0 = NormalizedTime(current_);
    // Normalised time gained per second of animator time.
    const double rate = static_cast<double>(s->speed) / s->length;
    const double n1 = n0 + animatorTime * rate;
    const AnimatorStateTransition* best = nullptr;
    double bestAt = 0;
    auto consider = [&](const AnimatorStateTransition& t) {
        if (!ConditionsHold(t)) return;
        double when;
        if (!t.hasExitTime) {
            if (!immediate) return;
            when = 0;
        } else {
            double e = t.exitTime;
            if (!s->loop || e >= 1) {
                // Due once the state has played to its exit time, and from then on.
                if (n0 >= e) when = 0;
                else if (rate > 0 && n1 >= e) when = (e - n0) / rate;
                else return;
            } else {
                // A looping state passes its exit time once per loop.
                if (rate <= 0) return;
                // The next crossing strictly after n0: for exit time 0.75, n0 at 2.5 gives 2.75
                // and n0 at 2.9 gives 3.75. At exactly 2.75 it gives 3.75, so one crossing is not
                // taken twice.
                double target = std::floor(n0 - e) + 1 + e;
                if (target > n1) return;
                when = (target - n0) / rate;
            }
            if (when == 0 && !immediate) return;
        }
        // The strict comparison lets the first one considered win a tie, so any-state transitions
        // go before the state's own, each in list order.
        if (!best || when < bestAt) {
            best = &t;
            bestAt = when;
        }
    };
    auto considerAnyState = [&](const AnimatorStateTransition& t) {
        if (t.canTransitionToSelf || t.destination != current_.state) consider(t);
    };
    // Both branches keep the same order, so skipping the transitions that wait for a trigger does
    // not change which one wins a tie.
    if (anyTrigger) {
        for (const auto& t : bound_->anyStateTransitions) considerAnyState(t);
        for (const auto& t : s->transitions) consider(t);
    } else {
        for (int i : untriggered.anyState) considerAnyState(bound_->anyStateTransitions[static_cast<size_t>(i)]);
        for (int i : untriggered.byState[static_cast<size_t>(current_.state)])
            consider(s->transitions[static_cast<size_t>(i)]);
    }
    // The division above can round to slightly more than the step; the cap keeps Update's
    // remaining time from changing sign.
    at = animatorTime < 0 ? 0 : std::min(bestAt, animatorTime);
    return best;
}

void Animator::Fire(const AnimatorStateTransition& t) {
    // Triggers are used up by the transition that tests them.
    for (const AnimatorCondition& c : t.conditions)
        if (bound_->parameters[static_cast<size_t>(c.parameter)].type == PType::Trigger) {
            bool& set = values_[static_cast<size_t>(c.parameter)].b;
            // Counted only when set, since two conditions may test the same trigger, or one may
            // require it to be unset.
            if (set) --setTriggers_;
            set = false;
        }
    const AnimatorState* from = StateAt(current_.state);
    double seconds = t.duration;
    // A relative duration is a fraction of the state being left: 0.25 of length 2 at speed 2 gives
    // 0.25 seconds.
    if (!t.hasFixedDuration && from) seconds = t.duration * from->length / (from->speed != 0 ? std::abs(from->speed) : 1.0f);
    StartTransition(t.destination, seconds, t.offset);
}

// --- Pose and events -------------------------------------------------------------------------

std::vector<Animator::Binding>& Animator::Bind(int state) {
    auto index = static_cast<size_t>(state);
    if (!boundStates_[index]) {
        // Marked before the clip is looked at, so a state without one is not tried again. Bones
        // are looked up once: a child added or renamed later is not noticed until ResetState,
        // which Rebind calls.
        boundStates_[index] = 1;
        const AnimatorState& s = bound_->states[index];
        if (AnimationClip* clip = s.motion.get()) {
            Transform* root = transform();
            std::vector<Binding>& list = bindings_[index];
            list.reserve(clip->curves().size());
            for (const TransformCurve& curve : clip->curves()) {
                // A curve for a bone this object does not have moves nothing.
                Transform* target = curve.path.empty() ? root : root->Find(curve.path);
                if (!target) continue;
                auto slot = [](Binding& b, CurveProperty p) -> const TransformCurve*& {
                    switch (p) {
                        case CurveProperty::LocalPosition: return b.position;
                        case CurveProperty::LocalScale: return b.scale;
                        case CurveProperty::LocalRotation:
                        case CurveProperty::LocalEulerAngles: break;
                    }
                    return b.rotation;
                };
                auto last = std::find_if(list.rbegin(), list.rend(), [&](const Binding& b) { return b.target == target; });
                // Position, rotation and scale curves of one bone share a binding. A second curve
                // for a slot already taken opens a new binding, which is applied later and so
                // overrides the first. Quaternion and Euler curves fill the same rotation slot.
                if (last == list.rend() || slot(*last, curve.property)) {
                    list.push_back({Ref<Transform>(target)});
                    last = list.rbegin();
                }
                // Points into the clip's own list of curves, so it holds only while that list is
                // not added to.
                slot(*last, curve.property) = &curve;
            }
        }
    }
    return bindings_[index];
}

void Animator::ApplyClip(const AnimatorState& s, const Playhead& p, float weight) {
    AnimationClip* clip = s.motion.get();
    if (!clip || weight <= 0) return;
    double length = s.length;
    // The playhead itself is not wrapped, so the sample time is brought into the clip here. A
    // state that does not loop holds its last pose once past the end.
    float t = static_cast<float>(s.loop ? LoopTime(p.time, length) : std::clamp(p.time, 0.0, length));
    const bool whole = weight >= 1;
    const auto index = static_cast<size_t>(p.state);
    for (Binding& b : boundStates_[index] ? bindings_[index] : Bind(p.state)) {
        Transform* target = b.target.get();
        if (!target) continue;
        // One change notice for position and rotation. A whole weight writes the curve's value
        // normalised once for every bone that plays it in step; a blend normalises its own.
        if (b.position) {
            // The key hint sits in the binding, so animators sharing a clip each keep their own
            // place in its curves.
            Vector4 v = b.position->Sample(t, b.positionKey);
            Vector3 pos(v.x, v.y, v.z);
            if (!b.rotation) {
                // During a transition the target already holds what the current state wrote in
                // this pass, so a partial weight blends from that towards this clip.
                target->set_localPosition(whole ? pos : Vector3::LerpUnclamped(target->localPosition(), pos, weight));
            } else if (whole) {
                target->SetLocalPositionAndNormalizedRotation(pos, b.rotation->SampleNormalizedRotation(t, b.rotationKey));
            } else {
                Quaternion q = b.rotation->SampleRotation(t, b.rotationKey);
                target->SetLocalPositionAndRotation(Vector3::LerpUnclamped(target->localPosition(), pos, weight),
                                                    Quaternion::Slerp(target->localRotation(), q, weight));
            }
        } else if (b.rotation) {
            if (whole) {
                target->SetLocalNormalizedRotation(b.rotation->SampleNormalizedRotation(t, b.rotationKey));
            } else {
                Quaternion q = b.rotation->SampleRotation(t, b.rotationKey);
                target->set_localRotation(Quaternion::Slerp(target->localRotation(), q, weight));
            }
        }
        if (b.scale) {
            Vector4 v = b.scale->Sample(t, b.scaleKey);
            Vector3 sc(v.x, v.y, v.z);
            target->set_localScale(whole ? sc : Vector3::LerpUnclamped(target->localScale(), sc, weight));
        }
    }
}

void Animator::ApplyPose() {
    // The current state is written whole first and the next one laid over it: a bone at 0 in one
    // and 4 in the other stands at 1 when the weight is 0.25. The order matters, since the second
    // blend reads the first one's result. A bone that only the next state moves blends from the
    // value it has now.
    if (const AnimatorState* s = StateAt(current_.state)) ApplyClip(*s, current_, 1.0f);
    if (inTransition_)
        if (const AnimatorState* s = StateAt(next_.state)) {
            float w = transitionDuration_ > 0 ? static_cast<float>(transitionTime_ / transitionDuration_) : 1.0f;
            ApplyClip(*s, next_, w);
        }
}

void Animator::DispatchEvents() {
    if (dispatching_) return;  // an update from inside a handler: the outer loop sends its events
    if (events_.empty()) return;
    dispatching_ = true;
    // A handler may destroy this animator; the Ref is what tells the loop, and the code after it,
    // whether members may still be touched.
    Ref<Animator> self(this);
    // By index: a handler may update the animator again, which appends.
    for (size_t i = 0; self && i < events_.size(); ++i) {
        // Copied, because an append from a nested update can move the list's storage while the
        // handler runs.
        PendingEvent pending = events_[i];
        AnimationClip* clip = pending.clip.get();
        GameObject* object = gameObject();
        if (!clip || !object || object->IsDead()) continue;
        const AnimationEvent& e = clip->events()[pending.event];
        // The texts are copied before the call so that the warning below does not depend on the
        // clip after the handler has run.
        std::string function = e.functionName, argument = e.stringParameter, clipName = clip->name();
        bool handled = false;
        try {
            handled = object->SendMessage(function, argument);
        } catch (...) {
            // A handler that threw did exist, so the exception is logged without the warning about
            // a missing receiver, and the events after it are still sent.
            handled = true;
            Log::Exception(std::current_exception());
        }
        if (!handled)
            Log::Warning("AnimationEvent '" + function + "' on animation '" + clipName + "' of '" + object->name() +
                         "' has no receiver");
    }
    if (!self) return;
    // Reset only after the loop, so that nested updates keep appending to this list and return
    // early from here, leaving the outer loop to send their events in order.
    dispatching_ = false;
    events_.clear();
}

}  // namespace engine
