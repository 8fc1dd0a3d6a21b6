#pragma once
// Starting tweens: one call makes a tween, hands it to the current engine's manager and
// returns it for further settings. Shortcuts for transforms, rect transforms and canvas groups
// make the object the tween's target, so killing by object finds the tween and destroying the
// object ends it quietly.
//
//   Tweens::LocalMove(camera, {0, 2, -5}, 0.6f)->SetEase(Ease::OutCubic);
//   Tweens::To([&] { return glow; }, [&](float v) { glow = v; }, 150.0f, 0.5f)
//       ->SetLoops(-1, LoopType::Yoyo);
//   Tweens::To(&light, &Light::intensity, 0.0f, 0.3f);   // a field, written directly
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class Transform;
class RectTransform;
class CanvasGroup;
class Material;

struct Tweens {
    // --- Values through a getter and a setter ------------------------------------------
    static std::shared_ptr<ValueTween<float>> To(std::function<float()> getter, std::function<void(float)> setter,
                                                 float endValue, float duration);
    static std::shared_ptr<ValueTween<int>> To(std::function<int()> getter, std::function<void(int)> setter,
                                               int endValue, float duration);
    static std::shared_ptr<ValueTween<Vector2>> To(std::function<Vector2()> getter,
                                                   std::function<void(Vector2)> setter, Vector2 endValue,
                                                   float duration);
    static std::shared_ptr<ValueTween<Vector3>> To(std::function<Vector3()> getter,
                                                   std::function<void(Vector3)> setter, Vector3 endValue,
                                                   float duration);
    // A float or vector field of `owner`, read at the start and written directly on every step:
    // the cheapest tween there is. An owner that is an engine object is also the tween's
    // target (killing by object finds it, destroying the object ends it); any other owner must
    // outlive the tween or have it killed first.
    template <class O, class T>
    static std::shared_ptr<ValueTween<T>> To(O* owner, T O::*field, T endValue, float duration) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3>,
                      "fields of float or vector type");
        if (!owner || !field) throw std::invalid_argument("Tweens::To: no owner or no field");
        T* value = &(owner->*field);
        auto tween = std::make_shared<ValueTween<T>>([value] { return *value; }, ValueWriter<T>::Into(value),
                                                     endValue, duration);
        if constexpr (std::is_base_of_v<Object, O>) tween->SetTarget(owner);
        return TweenManager::Instance().Add(std::move(tween));
    }
    // The alpha of a colour read and written whole (a material's colour, a widget's tint): the
    // other channels are kept as they are at each step.
    static std::shared_ptr<ValueTween<float>> ColorAlpha(std::function<Color()> getter,
                                                         std::function<void(Color)> setter, float endAlpha,
                                                         float duration);
    // The alpha of a material's colour property; the material is the target.
    static std::shared_ptr<ValueTween<float>> ColorAlpha(Material* material, float endAlpha, float duration,
                                                         const std::string& property = "_Color");

    // --- Transforms ----------------------------------------------------------------------
    static std::shared_ptr<ValueTween<Vector3>> Move(Transform* target, Vector3 endPosition, float duration);
    static std::shared_ptr<ValueTween<Vector3>> LocalMove(Transform* target, Vector3 endPosition, float duration);
    // Turns the local rotation to the given Euler angles (degrees) the shortest way.
    static std::shared_ptr<ValueTween<Quaternion>> LocalRotate(Transform* target, Vector3 endEulerAngles,
                                                               float duration);
    static std::shared_ptr<ValueTween<float>> AnchorPosY(RectTransform* target, float endY, float duration);
    static std::shared_ptr<ValueTween<float>> Fade(CanvasGroup* target, float endAlpha, float duration);

    // --- Paths ---------------------------------------------------------------------------
    // Moves the world position through `waypoints` (see TweenPath for the Bézier layout).
    static std::shared_ptr<PathTween> Path(Transform* target, std::vector<Vector3> waypoints, float duration,
                                           PathType type = PathType::CatmullRom, int subdivisions = 10);
    // The same for the local position, the waypoints in the parent's space.
    static std::shared_ptr<PathTween> LocalPath(Transform* target, std::vector<Vector3> waypoints, float duration,
                                                PathType type = PathType::CatmullRom, int subdivisions = 10);

    // --- Sequences and control -----------------------------------------------------------
    static std::shared_ptr<Sequence> NewSequence();
    // Kills the current engine's tweens of `target`; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();
    static bool IsTweening(const Object* target);
};

}  // namespace engine
