#pragma once
// The slow-motion flight of a bullet after a shot: the bullet (this object's parent) travels in
// a straight line from `start` to `end` with the speed profile BulletCurve, while the camera root
// swings along this object's Bézier spline and keeps looking at the look-at transform, with
// optional shakes at authored moments.
//
// The flight keeps real-time pace however much the game is slowed: the camera's travel, the
// bullet and the shake cues all run on the real frame time while the game's time scale is above
// 0, and all wait while it is 0 (a paused game), so they stay together when the scale changes
// mid-flight and no step is ever infinite or not a number.
//
// Everything a flight needs (the spline, the bullet, the camera root, the look-at transform, a
// CameraShake when it shakes, a positive duration) is checked before the camera moves; a flight
// that cannot run logs one error naming the object and calls its completion with the reason, so
// a level script never waits for ever. Destroying the object ends the flight and its tweens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {
class PathTween;
class Sequence;
}  // namespace engine

class CameraShake;

class BulletPath : public engine::Behaviour {
public:
    // The completion: called with an empty text when the camera's travel ends, with the reason
    // when the flight cannot run.
    using Completion = std::function<void(const std::string& failure)>;

    float time = 3;
    bool RotateCamera = false;
    engine::Ease PathEase = engine::Ease::Linear;  // Unset: the camera's travel eases by Curve
    engine::AnimationCurve Curve;
    engine::AnimationCurve BulletCurve;
    bool ShakeAble = false;
    std::vector<engine::Vector3> ShakeInfo;  // x: seconds from the start, y: level, z: seconds
    float flyTime = 0;
    engine::Vector3 start;
    engine::Vector3 end;

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("RotateCamera", RotateCamera);
        v("PathEase", PathEase);
        v("Curve", Curve);
        v("BulletCurve", BulletCurve);
        v("ShakeAble", ShakeAble);
        v("ShakeInfo", ShakeInfo);
        v("flyTime", flyTime);
        v("start", start);
        v("end", end);
    }

    // Starts a flight of the bullet from world point `s` to `e`; the camera travel begins on the
    // next frame. A flight already running is ended first. Returns false (after calling `func`
    // with the reason) when the flight cannot run.
    bool Run(engine::Transform* cameraRoot, engine::Transform* lookat, engine::Vector3 s, engine::Vector3 e,
             Completion func);

    bool isFlying() const;
    // The 100 points of the camera's travel, in this object's local frame (sampled by the flight).
    const std::vector<engine::Vector3>& cameraPoints() const { return points_; }

    void Update() override;
    void OnDestroy() override;

private:
    // Why a flight with these pieces cannot run; empty when it can.
    std::string Check(engine::Transform* cameraRoot, engine::Transform* lookat, CameraShake*& shake) const;
    engine::Routine Fly(engine::Ref<engine::Transform> cameraRoot, engine::Ref<engine::Transform> lookat,
                        engine::Vector3 s, engine::Vector3 e, Completion func, engine::Ref<CameraShake> shake);
    void StepBullet();
    void EndFlight();

    engine::Ref<engine::Transform> cameraRoot_, lookat_;
    std::vector<engine::Vector3> points_;
    std::shared_ptr<engine::PathTween> cameraTween_;
    std::shared_ptr<engine::Sequence> shakes_;
    bool waiting_ = false;  // Run was called; the travel begins next frame
};
