/*
 * Flies a bullet and a camera together, driven by one camera tween. Run ends any earlier flight,
 * has Check look for missing pieces, places the camera and starts Fly. Fly waits a frame, samples
 * the spline, then builds the path tween and, if wanted, a sequence of shake cues. The tween's
 * updates call StepBullet to move the bullet, while Update holds both tweens during a pause.
 * EndFlight drops them on a restart or on destruction.
 */
#include "presentation/BulletPath.h"

#include <cmath>

#include "engine/async/Awaiters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/BezierSpline.h"
#include "engine/tween/Tweens.h"
#include "presentation/CameraShake.h"

namespace {
constexpr int kCameraPoints = 100;
}

// The waiting flag covers the frame between Run and the creation of the tween, when there is no
// tween to ask yet.
bool BulletPath::isFlying() const { return waiting_ || (cameraTween_ && cameraTween_->IsActive()); }

std::string BulletPath::Check(engine::Transform* cameraRoot, engine::Transform* lookat, CameraShake*& shake) const {
    // StepBullet divides by time, so zero, negative and non-finite durations are refused here.
    if (!std::isfinite(time) || time <= 0)
        return "the flight time is " + std::to_string(time) + " seconds; it must be above 0";
    auto* spline = GetComponent<engine::BezierSpline>();
    if (!spline) return "it has no BezierSpline for the camera's travel";
    try {
        spline->Validate();
    } catch (const std::exception& e) {
        return e.what();
    }
    if (!transform()->parent()) return "it has no parent object to carry the bullet";
    if (!cameraRoot) return "no camera root was given";
    if (!lookat) return "no look-at transform was given";
    // Leaves a null shake for a flight that does not shake; Fly only demands one when ShakeAble is
    // set.
    shake = nullptr;
    if (ShakeAble) {
        shake = cameraRoot->gameObject()->GetComponentInChildren<CameraShake>(true);
        if (!shake) return "it shakes (ShakeAble) but the camera root '" + cameraRoot->gameObject()->name() +
                           "' has no CameraShake at or below it";
    }
    return {};
}

bool BulletPath::Run(engine::Transform* cameraRoot, engine::Transform* lookat, engine::Vector3 s, engine::Vector3 e,
                     Completion func) {
    EndFlight();
    // EndFlight kills tweens but not a Fly still waiting for its frame; this stops that one, so it
    // cannot start a second camera tween.
    StopAllCoroutines();
    flyTime = 0;  // a second flight starts from the beginning
    CameraShake* shake = nullptr;
    std::string failure = Check(cameraRoot, lookat, shake);
    if (!failure.empty()) {
        engine::Log::Error("BulletPath '" + gameObject()->name() + "': " + failure);
        if (func) func(failure);
        return false;
    }
    // Holds the camera at the shot's start point for the waiting frame; Fly then moves it to the
    // first spline sample.
    cameraRoot->set_localPosition(s);
    cameraRoot->LookAt(lookat);
    waiting_ = true;
    StartCoroutine(Fly(engine::Ref<engine::Transform>(cameraRoot), engine::Ref<engine::Transform>(lookat), s, e,
                       std::move(func), engine::Ref<CameraShake>(shake)));
    return true;
}

engine::Routine BulletPath::Fly(engine::Ref<engine::Transform> cameraRoot, engine::Ref<engine::Transform> lookat,
                                engine::Vector3 s, engine::Vector3 e, Completion func, engine::Ref<CameraShake> shake) {
    co_await engine::NextFrame{};
    waiting_ = false;
    // The refs are tested again because these objects can be destroyed during the frame Fly
    // waited.
    std::string failure = !cameraRoot ? "the camera root was destroyed before the flight began"
                          : !lookat   ? "the look-at transform was destroyed before the flight began"
                          : ShakeAble && !shake ? "its CameraShake was destroyed before the flight began"
                                                : "";
    if (!failure.empty()) {
        engine::Log::Error("BulletPath '" + gameObject()->name() + "': " + failure);
        if (func) func(failure);
        co_return;
    }

    // The spline around this object, in this object's own frame.
    auto* spline = GetComponent<engine::BezierSpline>();
    // The object stands at the origin only while the spline is sampled, and home puts it back
    // before the bullet moves. The parameter i / 100 runs from 0 to 0.99.
    const engine::Vector3 home = transform()->position();
    transform()->set_position(engine::Vector3::zero());
    points_.clear();
    points_.reserve(kCameraPoints);
    for (int i = 0; i < kCameraPoints; ++i)
        points_.push_back(transform()->InverseTransformPoint(spline->GetPoint(static_cast<float>(i) / kCameraPoints)));
    transform()->set_position(home);

    start = s;
    end = e;
    cameraRoot_ = cameraRoot;
    lookat_ = lookat;
    cameraRoot->set_localPosition(points_.front());
    auto tween = engine::Tweens::LocalPath(cameraRoot.get(), points_, time, engine::PathType::CatmullRom, 10);
    tween->SetPathMode(engine::PathMode::Full3D).SetLookAt(lookat.get());
    if (PathEase == engine::Ease::Unset) tween->SetEase(Curve);
    else tween->SetEase(PathEase);
    // Real time, held while the game is paused (Update keeps the scale).
    tween->SetClock(engine::TweenClock::Unscaled).SetTimeScale(engine::Time::timeScale() > 0 ? 1.0f : 0.0f);
    // The callbacks capture this, so the tween must not outlive the object; OnDestroy ends it
    // through EndFlight.
    tween->OnUpdate([this] { StepBullet(); });
    tween->OnComplete([this, func] {
        // Released before func runs, so isFlying is already false there and the callback can call
        // Run for another flight.
        cameraTween_.reset();
        if (func) func("");
    });
    cameraTween_ = tween;

    if (ShakeAble) {
        auto sequence = engine::Tweens::NewSequence();
        // A cue of (0.5, 3, 0.2) fires half a second in and sets a level 3 shake lasting 0.2
        // seconds. The callback owns copies of the cue and the ref, since it runs long after this
        // loop.
        for (const engine::Vector3& cue : ShakeInfo) {
            engine::Ref<CameraShake> target = shake;
            sequence->InsertCallback(cue.x, [target, cue] {
                if (!target) return;
                target->isShakeCamera = true;
                target->shakeLevel = cue.y;
                target->shakeTime = cue.z;
            });
        }
        sequence->SetClock(engine::TweenClock::Unscaled).SetTimeScale(engine::Time::timeScale() > 0 ? 1.0f : 0.0f);
        sequence->SetTarget(gameObject());
        shakes_ = sequence;
    }
}

// With time at 3, a flyTime of 1.5 evaluates BulletCurve at 0.5; a curve value of 0.25 there puts
// the bullet a quarter of the way from start to end.
void BulletPath::StepBullet() {
    flyTime += engine::Time::unscaledDeltaTime();
    if (auto* bullet = transform()->parent())
        bullet->set_position(engine::Vector3::Lerp(start, end, BulletCurve.Evaluate(flyTime / time)));
    if (!RotateCamera && cameraRoot_ && lookat_) cameraRoot_->LookAt(lookat_.get());
}

void BulletPath::Update() {
    // Before this frame's tweens: they follow the real frame time while the game runs and wait
    // while it is paused.
    const float scale = engine::Time::timeScale() > 0 ? 1.0f : 0.0f;
    // A finished tween may still be held here, shakes_ above all, as the completion resets only
    // cameraTween_; hence the IsActive tests.
    if (cameraTween_ && cameraTween_->IsActive()) cameraTween_->SetTimeScale(scale);
    if (shakes_ && shakes_->IsActive()) shakes_->SetTimeScale(scale);
}

void BulletPath::EndFlight() {
    if (cameraTween_) cameraTween_->Kill();
    if (shakes_) shakes_->Kill();
    cameraTween_.reset();
    shakes_.reset();
    waiting_ = false;
}

void BulletPath::OnDestroy() { EndFlight(); }
