// The tween library for scripts: tweens are shared with Lua (a script may keep one after the
// manager has let it go), every setting returns the tween so scripts chain them, and callbacks
// are Lua functions (an error in one ends its tween and goes to the log).
#include <memory>

#include "engine/core/RectTransform.h"
#include "engine/lua/Binder.h"
#include "engine/lua/Registrations.h"
#include "engine/tween/BezierSpline.h"
#include "engine/tween/FrameRateMonitor.h"
#include "engine/tween/TweenModule.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {

// Gets the shared_ptr that already owns the tween, so the handle a script receives counts towards
// the same ownership as the manager's. Building a new shared_ptr from &t instead would start a
// second count, and the tween would be deleted twice. The tween must already be held by a
// shared_ptr; shared_from_this throws std::bad_weak_ptr otherwise.
template <class T>
std::shared_ptr<T> Shared(T& t) {
    // The cast is unchecked and costs nothing at run time. It is valid because T is the static
    // type of the reference passed in, so the object is at least a T.
    return std::static_pointer_cast<T>(t.shared_from_this());
}

// The strings are the names scripts use, so changing one breaks the scripts that spell it. Each
// matches its C++ enumerator; a new enumerator can be reached by name only once it has a pair
// here.
void RegisterEnums(lua::Registry& r) {
    r.Enum<Ease>("Ease", {{"Unset", Ease::Unset},           {"Linear", Ease::Linear},
                          {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
                          {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},
                          {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
                          {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
                          {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},
                          {"OutQuart", Ease::OutQuart},     {"InOutQuart", Ease::InOutQuart},
                          {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
                          {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},
                          {"OutExpo", Ease::OutExpo},       {"InOutExpo", Ease::InOutExpo},
                          {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
                          {"InOutCirc", Ease::InOutCirc},   {"InElastic", Ease::InElastic},
                          {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
                          {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
                          {"InOutBack", Ease::InOutBack},   {"InBounce", Ease::InBounce},
                          {"OutBounce", Ease::OutBounce},   {"InOutBounce", Ease::InOutBounce}});
    r.Enum<LoopType>("LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
    r.Enum<TweenClock>("TweenClock", {{"Scaled", TweenClock::Scaled}, {"Unscaled", TweenClock::Unscaled}});
    // The path type is fixed when the tween is made: scripts pass it to Path or LocalPath, and
    // there is no setter for it. The path mode below is the opposite, set on the finished tween
    // with SetPathMode.
    r.Enum<PathType>("PathType", {{"Linear", PathType::Linear},
                                  {"CatmullRom", PathType::CatmullRom},
                                  {"CubicBezier", PathType::CubicBezier}});
    r.Enum<PathMode>("PathMode", {{"Full3D", PathMode::Full3D}, {"TopDown2D", PathMode::TopDown2D}});
}

void RegisterCurves(lua::Registry& r) {
    // The constructors differ by argument count: none, two or four. The tangents come as a pair,
    // so a call with three numbers matches none of them.
    r.Value<Keyframe>("Keyframe")
        .Constructor<>()
        .Constructor<float, float>(lua::Names{"time", "value"})
        .Constructor<float, float, float, float>(lua::Names{"time", "value", "inTangent", "outTangent"})
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
    // AddKey has two C++ overloads, so each is wrapped in a lambda that picks one; a bare member
    // pointer would be ambiguous. The lambda for keys has no declared return type and so returns
    // by value, never a reference into the curve. To change the curve, scripts go through AddKey
    // and RemoveKey.
    r.Value<AnimationCurve>("AnimationCurve")
        .Constructor<>()
        .Constructor([](std::vector<Keyframe> keys) { return AnimationCurve(std::move(keys)); })
        .Method("Evaluate", &AnimationCurve::Evaluate, lua::Names{"time"})
        .Method("AddKey", [](AnimationCurve& c, float t, float v) { return c.AddKey(t, v); }, lua::Names{"time", "value"})
        .Method("AddKey", [](AnimationCurve& c, Keyframe k) { return c.AddKey(k); }, lua::Names{"key"})
        // Zero-based like the C++ side.
        .Method("RemoveKey", &AnimationCurve::RemoveKey, lua::Names{"index"})
        .Property("length", &AnimationCurve::length)
        .Property("keys", [](const AnimationCurve& c) { return c.keys(); })
        .Static("Linear", &AnimationCurve::Linear, lua::Names{"timeStart", "valueStart", "timeEnd", "valueEnd"})
        .Static("EaseInOut", &AnimationCurve::EaseInOut, lua::Names{"timeStart", "valueStart", "timeEnd", "valueEnd"})
        .Static("Constant", &AnimationCurve::Constant, lua::Names{"timeStart", "timeEnd", "value"});
}

// The settings every kind of tween has, each returning the tween as its own kind so that a
// chain started on a path tween can go on with path settings.
template <class T, class B>
B& AddSettings(B& b) {
    using Fn = std::function<void()>;
    // T is the kind of tween the lambdas take and hand back, B the binder's class builder. Lambdas
    // are used instead of member pointers because the result has to come from Shared(t) with T
    // known: for T = PathTween, SetEase gives back a shared_ptr<PathTween>, on which SetLookAhead
    // can follow. A new common setting belongs here, and must end in Shared(t) to keep chains
    // going. SetLoops with one argument leaves the loop type to the C++ call.
    b.Method("SetEase", [](T& t, Ease e) { t.SetEase(e); return Shared(t); }, lua::Names{"ease"})
        .Method("SetEase", [](T& t, AnimationCurve c) { t.SetEase(std::move(c)); return Shared(t); }, lua::Names{"curve"})
        .Method("SetLoops", [](T& t, int n) { t.SetLoops(n); return Shared(t); }, lua::Names{"loops"})
        .Method("SetLoops", [](T& t, int n, LoopType type) { t.SetLoops(n, type); return Shared(t); },
                lua::Names{"loops", "loopType"})
        .Method("SetTimeScale", [](T& t, float s) { t.SetTimeScale(s); return Shared(t); }, lua::Names{"scale"})
        .Method("SetClock", [](T& t, TweenClock c) { t.SetClock(c); return Shared(t); }, lua::Names{"clock"})
        .Method("SetTarget", [](T& t, Object* o) { t.SetTarget(o); return Shared(t); }, lua::Names{"target"})
        .Method("OnStart", [](T& t, Fn f) { t.OnStart(std::move(f)); return Shared(t); }, lua::Names{"callback"})
        .Method("OnUpdate", [](T& t, Fn f) { t.OnUpdate(std::move(f)); return Shared(t); }, lua::Names{"callback"})
        .Method("OnComplete", [](T& t, Fn f) { t.OnComplete(std::move(f)); return Shared(t); }, lua::Names{"callback"});
    // Handing the builder back lets the caller add the members of its own kind in the same chain.
    return b;
}

// Where a C++ function can be called with fewer arguments, each form has its own lambda, since a
// function pointer carries no default arguments. Results of the Tweens functions that are not
// tweens, such as those of Kill and KillAll, are passed on as they are.
void RegisterTweens(lua::Registry& r) {
    using Fn = std::function<void()>;
    // Kept in a variable because AddSettings takes the builder by non-const reference, which
    // cannot bind to a temporary. The path and sequence builders below are held for the same
    // reason.
    auto tween = r.Class<Tween>("Tween");
    // Kill and Complete do not return the tween, so they end a chain. Of the properties only
    // timeScale has a setter, which goes through SetTimeScale; a script changes the target with
    // SetTarget.
    AddSettings<Tween>(tween)
        .Method("Kill", [](Tween& t) { t.Kill(); })
        .Method("Kill", [](Tween& t, bool complete) { t.Kill(complete); }, lua::Names{"complete"})
        .Method("Complete", &Tween::Complete)
        .Method("IsActive", &Tween::IsActive)
        .Method("IsComplete", &Tween::IsComplete)
        .Property("duration", &Tween::duration)
        .Property("elapsed", &Tween::elapsed)
        .Property("completedLoops", &Tween::completedLoops)
        .Property("timeScale", &Tween::timeScale, [](Tween& t, float s) { t.SetTimeScale(s); })
        .Property("target", &Tween::target);

    auto path = r.Class<PathTween, Tween>("PathTween");
    // The common settings are registered again for PathTween although Tween is its base, because
    // the inherited ones would return a shared_ptr<Tween>. OnWaypointChange takes a function with
    // an int, so it cannot use Fn. That number and currentWaypoint reach the script as C++ gives
    // them, with no shift to Lua's one-based counting.
    AddSettings<PathTween>(path)
        .Method("SetPathMode", [](PathTween& t, PathMode m) { t.SetPathMode(m); return Shared(t); }, lua::Names{"mode"})
        .Method("SetLookAt", [](PathTween& t, Transform* at) { t.SetLookAt(at); return Shared(t); },
                lua::Names{"transform"})
        .Method("SetLookAhead", [](PathTween& t, float ahead) { t.SetLookAhead(ahead); return Shared(t); },
                lua::Names{"lookAhead"})
        .Method("OnWaypointChange",
                [](PathTween& t, std::function<void(int)> f) { t.OnWaypointChange(std::move(f)); return Shared(t); },
                lua::Names{"callback"})
        .Property("currentWaypoint", &PathTween::currentWaypoint);

    auto sequence = r.Class<Sequence, Tween>("Sequence");
    // Each call returns the sequence, not the tween or callback just added. In
    // s:Append(a):SetEase(e) the ease is therefore set on s; settings meant for a must be made
    // before it is passed in. Append takes the base type, so path tweens and other sequences fit
    // too.
    AddSettings<Sequence>(sequence)
        .Method("Append", [](Sequence& s, std::shared_ptr<Tween> t) { s.Append(std::move(t)); return Shared(s); },
                lua::Names{"tween"})
        .Method("AppendInterval", [](Sequence& s, float d) { s.AppendInterval(d); return Shared(s); },
                lua::Names{"seconds"})
        .Method("AppendCallback", [](Sequence& s, Fn f) { s.AppendCallback(std::move(f)); return Shared(s); },
                lua::Names{"callback"})
        .Method("InsertCallback", [](Sequence& s, float at, Fn f) { s.InsertCallback(at, std::move(f)); return Shared(s); },
                lua::Names{"time", "callback"})
        .Property("length", &Sequence::length);

    // Tweens whose results the scripts chain; the value tweens are float tweens (Lua numbers).
    r.Static("Tweens")
        .Static("To",
                [](std::function<float()> get, std::function<void(float)> set, float end, float duration) {
                    // The cast to Tween turns the float tween into a kind registered above, and
                    // still shares its ownership. The setter receives interpolated values: from a
                    // start of 2 to an endValue of 10, progress 0.25 gives 2 + (10 - 2) * 0.25 =
                    // 4, and progress 1 gives exactly 10. Move, LocalMove, LocalRotate, AnchorPosY
                    // and Fade are cast the same way.
                    return std::static_pointer_cast<Tween>(Tweens::To(std::move(get), std::move(set), end, duration));
                },
                lua::Names{"getter", "setter", "endValue", "duration"})
        .Static("Move", [](Transform* t, Vector3 p, float d) { return std::static_pointer_cast<Tween>(Tweens::Move(t, p, d)); },
                lua::Names{"target", "endPosition", "duration"})
        .Static("LocalMove",
                [](Transform* t, Vector3 p, float d) { return std::static_pointer_cast<Tween>(Tweens::LocalMove(t, p, d)); },
                lua::Names{"target", "endPosition", "duration"})
        .Static("LocalRotate",
                [](Transform* t, Vector3 e, float d) { return std::static_pointer_cast<Tween>(Tweens::LocalRotate(t, e, d)); },
                lua::Names{"target", "endEulerAngles", "duration"})
        .Static("AnchorPosY",
                [](RectTransform* t, float y, float d) { return std::static_pointer_cast<Tween>(Tweens::AnchorPosY(t, y, d)); },
                lua::Names{"target", "endY", "duration"})
        .Static("Fade",
                [](CanvasGroup* g, float a, float d) { return std::static_pointer_cast<Tween>(Tweens::Fade(g, a, d)); },
                lua::Names{"target", "endAlpha", "duration"})
        .Static("Path", [](Transform* t, std::vector<Vector3> w, float d) { return Tweens::Path(t, std::move(w), d); },
                lua::Names{"target", "waypoints", "duration"})
        .Static("Path",
                [](Transform* t, std::vector<Vector3> w, float d, PathType type, int res) {
                    // There is no cast to Tween here, so the path settings stay available on the
                    // result. Scripts give both pathType and subdivisions or neither; no form
                    // takes just one of them.
                    return Tweens::Path(t, std::move(w), d, type, res);
                },
                lua::Names{"target", "waypoints", "duration", "pathType", "subdivisions"})
        .Static("LocalPath",
                [](Transform* t, std::vector<Vector3> w, float d, PathType type, int res) {
                    // Unlike Path, this has no short form: scripts must pass pathType and
                    // subdivisions every time.
                    return Tweens::LocalPath(t, std::move(w), d, type, res);
                },
                lua::Names{"target", "waypoints", "duration", "pathType", "subdivisions"})
        .Static("NewSequence", [] { return Tweens::NewSequence(); })
        .Static("Kill", [](Object* target) { return Tweens::Kill(target); }, lua::Names{"target"})
        .Static("Kill", [](Object* target, bool complete) { return Tweens::Kill(target, complete); },
                lua::Names{"target", "complete"})
        .Static("KillAll", [] { return Tweens::KillAll(); })
        .Static("IsTweening", [](Object* target) { return Tweens::IsTweening(target); }, lua::Names{"target"});
}

void RegisterComponents(lua::Registry& r) {
    // The methods are bound by plain member pointers. Adding a C++ overload of one of them makes
    // its pointer ambiguous, and the line then needs a lambda, as AddKey has.
    r.Class<BezierSpline, Component>("BezierSpline")
        .Method("GetPoint", &BezierSpline::GetPoint, lua::Names{"t"})
        .Method("GetLocalPoint", &BezierSpline::GetLocalPoint, lua::Names{"t"})
        .Method("GetDirection", &BezierSpline::GetDirection, lua::Names{"t"})
        .Method("Set", &BezierSpline::Set, lua::Names{"controlPoints", "backwardTangentPoints", "forwardTangentPoints", "loop"})
        .Fields()
        .Property("segmentCount", &BezierSpline::segmentCount);
    // averageFps has a getter only, so scripts can read it but not assign it.
    r.Class<FrameRateMonitor, Behaviour>("FrameRateMonitor")
        .Fields()
        .Property("averageFps", &FrameRateMonitor::averageFps)
        .Method("ResetSamples", &FrameRateMonitor::ResetSamples);
}

}  // namespace

// The one function here that other source files can call, as the rest sit in an unnamed namespace.
// The order puts types ahead of the functions that take them: the enums and AnimationCurve come
// before the tween settings and path functions that use them as arguments.
void RegisterTweenLua(lua::Registry& r) {
    RegisterEnums(r);
    RegisterCurves(r);
    RegisterTweens(r);
    RegisterComponents(r);
}

}  // namespace engine
