/*
 * Turns a request to animate something into a tween and registers it with the manager from
 * TweenManager::Instance(), the one piece of state these calls share. Null targets and empty
 * functions are refused before Add, so such a call leaves nothing behind in the manager. Getters
 * are not called here: a tween reads its start value when it starts, so changes made to the object
 * between the call and the start still count. Moves, anchor and fade shortcuts write through a
 * plain function pointer with the object as context, while rotations, colours and the caller's own
 * setters go through a std::function.
 */
#include "engine/tween/Tweens.h"

#include <stdexcept>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/resources/Material.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {

// Both functions are moved into the tween, whose constructor throws if either is empty. Without a
// target the tween cannot be found by object, so whatever the functions refer to must outlive it,
// or the caller must kill it first.
template <class T>
std::shared_ptr<ValueTween<T>> StartValue(std::function<T()> getter, std::function<void(T)> setter, T end,
                                          float duration, Object* target = nullptr) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    if (target) tween->SetTarget(target);
    return TweenManager::Instance().Add(std::move(tween));
}

// The same through a field or a typed setter, stepped without a std::function.
template <class T>
std::shared_ptr<ValueTween<T>> StartValue(std::function<T()> getter, ValueWriter<T> writer, T end, float duration,
                                          Object* target) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(getter), writer, end, duration);
    // Set before Add, so the target is already in place when the manager takes the tween.
    tween->SetTarget(target);
    return TweenManager::Instance().Add(std::move(tween));
}

// A typed setter as a plain function with a context: `Set` is called on the object directly.
template <class O, class T, void (O::*Set)(T)>
void CallSetter(void* object, T value) {
    (static_cast<O*>(object)->*Set)(value);
}

// Returns the pointer with its type unchanged, so a caller can check it and capture it in one
// step. Without the check a null would surface later, when the getter runs, far from the call that
// passed it.
template <class T>
T* Require(T* target, const char* what) {
    if (!target) throw std::invalid_argument(std::string(what) + ": no target");
    return target;
}

std::shared_ptr<PathTween> StartPath(Transform* target, std::vector<Vector3> waypoints, float duration,
                                     PathType type, int subdivisions, bool local) {
    Require(target, local ? "Tweens::LocalPath" : "Tweens::Path");
    // The path is built before the tween and held as const, so stepping the tween cannot alter its
    // points.
    auto path = std::make_shared<const TweenPath>(type, std::move(waypoints), subdivisions);
    return TweenManager::Instance().Add(std::make_shared<PathTween>(target, std::move(path), duration, local));
}

}  // namespace

std::shared_ptr<ValueTween<float>> Tweens::To(std::function<float()> getter, std::function<void(float)> setter,
                                              float endValue, float duration) {
    return StartValue<float>(std::move(getter), std::move(setter), endValue, duration);
}

// Each step is rounded before the setter sees it: from 0 to 10, eased progress 0.26 gives 2.6 and
// writes 3. The setter may therefore get the same number several steps in a row.
std::shared_ptr<ValueTween<int>> Tweens::To(std::function<int()> getter, std::function<void(int)> setter,
                                            int endValue, float duration) {
    return StartValue<int>(std::move(getter), std::move(setter), endValue, duration);
}

std::shared_ptr<ValueTween<Vector2>> Tweens::To(std::function<Vector2()> getter,
                                                std::function<void(Vector2)> setter, Vector2 endValue,
                                                float duration) {
    return StartValue<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}

std::shared_ptr<ValueTween<Vector3>> Tweens::To(std::function<Vector3()> getter,
                                                std::function<void(Vector3)> setter, Vector3 endValue,
                                                float duration) {
    return StartValue<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}

// Tweens a single float and rebuilds the colour around it: (1, 0.5, 0, 1) fading to alpha 0 is
// written as (1, 0.5, 0, 0.5) at eased progress 0.5.
std::shared_ptr<ValueTween<float>> Tweens::ColorAlpha(std::function<Color()> getter,
                                                      std::function<void(Color)> setter, float endAlpha,
                                                      float duration) {
    // The lambdas below are never empty, so the ValueTween constructor would accept them; an empty
    // function inside would then throw at its first call instead of here.
    if (!getter || !setter) throw std::invalid_argument("Tweens::ColorAlpha needs both a getter and a setter");
    return StartValue<float>([getter] { return getter().a; },
                             [getter, setter](float a) {
                                 // Both lambdas hold their own copy of the getter, so a function
                                 // object that keeps state by value does not share it between
                                 // them.
                                 Color c = getter();
                                 c.a = a;
                                 setter(c);
                             },
                             endAlpha, duration);
}

std::shared_ptr<ValueTween<float>> Tweens::ColorAlpha(Material* material, float endAlpha, float duration,
                                                      const std::string& property) {
    Material* m = Require(material, "Tweens::ColorAlpha");
    // The property name is copied into both lambdas, because they run after this call has returned
    // and the caller's string may be gone.
    auto tween = ColorAlpha([m, property] { return m->GetColor(property); },
                            [m, property](Color c) { m->SetColor(property, c); }, endAlpha, duration);
    // The overload used above takes no target, so it is set on the tween after it has joined the
    // manager.
    tween->SetTarget(m);
    return tween;
}

std::shared_ptr<ValueTween<Vector3>> Tweens::Move(Transform* target, Vector3 endPosition, float duration) {
    Transform* t = Require(target, "Tweens::Move");
    // The pointer passes through void* and CallSetter casts it back, so the class named in the
    // template must be exactly the type of `t`.
    return StartValue<Vector3>([t] { return t->position(); },
                               ValueWriter<Vector3>::Through(&CallSetter<Transform, Vector3, &Transform::set_position>, t),
                               endPosition, duration, t);
}

// Writes relative to the parent, so a parent that moves meanwhile carries the object along; Move
// writes the world position and holds its course instead.
std::shared_ptr<ValueTween<Vector3>> Tweens::LocalMove(Transform* target, Vector3 endPosition, float duration) {
    Transform* t = Require(target, "Tweens::LocalMove");
    return StartValue<Vector3>(
        [t] { return t->localPosition(); },
        ValueWriter<Vector3>::Through(&CallSetter<Transform, Vector3, &Transform::set_localPosition>, t), endPosition,
        duration, t);
}

std::shared_ptr<ValueTween<Quaternion>> Tweens::LocalRotate(Transform* target, Vector3 endEulerAngles,
                                                            float duration) {
    Transform* t = Require(target, "Tweens::LocalRotate");
    // The angles become a quaternion once, here, so whole turns are lost: from 0, an end of 350
    // degrees turns 10 degrees backwards.
    return StartValue<Quaternion>([t] { return t->localRotation(); },
                                  [t](Quaternion q) { t->set_localRotation(q); }, Quaternion::Euler(endEulerAngles),
                                  duration, t);
}

std::shared_ptr<ValueTween<float>> Tweens::AnchorPosY(RectTransform* target, float endY, float duration) {
    RectTransform* t = Require(target, "Tweens::AnchorPosY");
    // Captures nothing, which lets it convert to the plain function pointer that Through takes. It
    // reads x afresh at each step, so something else may change x while y is tweened.
    auto setY = [](void* object, float y) {
        auto* rect = static_cast<RectTransform*>(object);
        rect->set_anchoredPosition({rect->anchoredPosition().x, y});
    };
    return StartValue<float>([t] { return t->anchoredPosition().y; }, ValueWriter<float>::Through(setY, t), endY,
                             duration, t);
}

// The duration covers whatever distance is left: a group at 0.4 fading to 1 takes as long as one
// at 0.
std::shared_ptr<ValueTween<float>> Tweens::Fade(CanvasGroup* target, float endAlpha, float duration) {
    CanvasGroup* g = Require(target, "Tweens::Fade");
    return StartValue<float>([g] { return g->alpha(); },
                             ValueWriter<float>::Through(&CallSetter<CanvasGroup, float, &CanvasGroup::set_alpha>, g),
                             endAlpha, duration, g);
}

std::shared_ptr<PathTween> Tweens::Path(Transform* target, std::vector<Vector3> waypoints, float duration,
                                        PathType type, int subdivisions) {
    return StartPath(target, std::move(waypoints), duration, type, subdivisions, false);
}

std::shared_ptr<PathTween> Tweens::LocalPath(Transform* target, std::vector<Vector3> waypoints, float duration,
                                             PathType type, int subdivisions) {
    return StartPath(target, std::move(waypoints), duration, type, subdivisions, true);
}

// The sequence joins the manager while still empty; its steps are appended through the returned
// pointer.
std::shared_ptr<Sequence> Tweens::NewSequence() { return TweenManager::Instance().Add(std::make_shared<Sequence>()); }

int Tweens::Kill(const Object* target, bool complete) { return TweenManager::Instance().Kill(target, complete); }

int Tweens::KillAll(bool complete) { return TweenManager::Instance().KillAll(complete); }

int Tweens::ActiveCount() { return TweenManager::Instance().ActiveCount(); }

bool Tweens::IsTweening(const Object* target) { return TweenManager::Instance().CountOf(target) > 0; }

}  // namespace engine
