#pragma once
// Starting tweens: one call makes a tween, hands it to the current engine's manager and
// returns it for further settings. Shortcuts for transforms, rect transforms and canvas groups
// make the object the tween's target, so killing by object finds the tween and destroying the
// object ends it quietly.
//
//   Tweens::LocalMove(camera, {0, 2, -5}, 0.6f)->SetEase(Ease::OutCubic);
//   Tweens::To([&] { return glow; }, [&](float v) { glow = v; }, 150.0f, 0.5f)
//       ->SetLoops(-1, LoopType::Yoyo);
#include <functional>
#include <memory>
#include <string>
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
