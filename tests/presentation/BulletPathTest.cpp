// The bullet flight: real-time pace in slow motion and through a paused game, the camera's
// travel along the sampled spline, the bullet's speed profile, the shake cues, pieces missing,
// a second flight on the same path, a flight cut short, and repeatable poses.
#include <cmath>

#include "assets/AddressableUtils.h"
#include "assets/GlobalRes.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/resources/Addressables.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/render/Camera.h"
#include "engine/tween/BezierSpline.h"
#include "presentation/BulletPath.h"
#include "presentation/CameraShake.h"
#include "presentation/PresentationModule.h"
#include "support/EngineFixture.h"
#include "web/WebTestSupport.h"

namespace {

using engine::Vector3;

// The expected frame counts below are seconds times 60, so a different step means working them out
// again.
constexpr float kDt = 1.0f / 60.0f;

// Plain pointers into the scene Make builds. Destroying bullet takes path with it, since path sits
// on a child of the bullet; cameraRoot is a top-level object of its own and stays until destroyed
// separately.
struct Rig {
    engine::GameObject* bullet;
    BulletPath* path;
    engine::Transform* cameraRoot;
    CameraShake* shake;
    engine::Camera* camera;
};

class BulletPathTest : public vtest::EngineTest {
protected:
    // The module is registered ahead of the base fixture's setup, the same order as in the plain
    // TEST below, which registers before it constructs an Engine.
    void SetUp() override {
        RegisterPresentationModule();
        EngineTest::SetUp();
    }
    // Builds two separate trees: the bullet with the path object (spline and BulletPath) under it,
    // and the camera root with the camera and its CameraShake under it. The path's time is left at
    // its default, which the tests expect to be 3 seconds, and the linear BulletCurve moves the
    // bullet evenly from start to end.
    Rig Make(bool withSpline = true) {
        Rig rig;
        rig.bullet = engine::GameObject::Create("Bullet");
        auto* pathObj = engine::GameObject::Create("BulletPath");
        pathObj->transform()->SetParent(rig.bullet->transform(), false);
        if (withSpline) {
            auto* spline = pathObj->AddComponent<engine::BezierSpline>();
            // The lists run in parallel: the points, then the control handle on each side of each
            // point. The middle point (0, 3, 6) has handles (-2, 3, 6) and (2, 3, 6), opposite and
            // equally far, so the curve passes through it without a kink.
            spline->Set({{-4, 1, -2}, {0, 3, 6}, {4, 1, 12}}, {{-4, 1, -4}, {-2, 3, 6}, {4, 1, 10}},
                        {{-4, 1, 0}, {2, 3, 6}, {4, 1, 14}}, false);
        }
        rig.path = pathObj->AddComponent<BulletPath>();
        rig.path->BulletCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        auto* root = engine::GameObject::Create("CameraRoot");
        rig.cameraRoot = root->transform();
        auto* cam = engine::GameObject::Create("FlightCamera");
        cam->transform()->SetParent(root->transform(), false);
        rig.camera = cam->AddComponent<engine::Camera>();
        rig.shake = cam->AddComponent<CameraShake>();
        return rig;
    }
    bool Fly(Rig& rig, Vector3 s = {0, 0, 0}, Vector3 e = {0, 0, 30}) {
        return rig.path->Run(rig.cameraRoot, rig.bullet->transform(), s, e, [this](const std::string& failure) {
            completions.push_back(failure);
        });
    }
    // Frames until the flight's completion, at most `limit`; how many it took.
    int FramesToComplete(int limit = 2000) {
        // Only completions that arrive after this call count. A flight refused inside Run has
        // already reported by now, so waiting for it here would end in -1.
        size_t before = completions.size();
        for (int n = 1; n <= limit; ++n) {
            Frames(1, kDt);
            if (completions.size() > before) return n;
        }
        return -1;
    }
    // One entry for each flight that reports its end: empty after a full flight, the reason when
    // Run refused it. A replaced or destroyed flight adds nothing.
    std::vector<std::string> completions;
};

TEST_F(BulletPathTest, TheFlightKeepsRealTimePaceInSlowMotion) {
    // At 1e-30 a frame advances game time by about 1.7e-32 seconds, far too little to change a
    // float clock that already reads a second. The flight therefore has to be timed in a way that
    // neither loses the step nor overflows when the scale is undone.
    for (float scale : {1.0f, 0.2f, 0.001f, 1e-30f}) {
        SCOPED_TRACE(scale);
        Rig rig = Make();
        engine::Time::set_timeScale(scale);
        ASSERT_TRUE(Fly(rig));
        // One frame for the flight to begin, then 3 s at 60 frames a second.
        EXPECT_NEAR(FramesToComplete(), 181, 1);
        EXPECT_NEAR(rig.path->flyTime, 3.0f, 1e-3f);
        EXPECT_TRUE(std::isfinite(rig.path->flyTime));
        EXPECT_LT(Vector3::Distance(rig.bullet->transform()->position(), {0, 0, 30}), 1e-3f);
        EXPECT_EQ(completions.back(), "");
        engine::Object::DestroyImmediate(rig.bullet);
    }
    engine::Time::set_timeScale(1);
}

TEST_F(BulletPathTest, APausedGameHoldsTheWholeFlightAndAChangeMidFlightKeepsItTogether) {
    Rig rig = Make();
    ASSERT_TRUE(Fly(rig));
    Frames(61, kDt);  // the first second of the flight
    const float flown = rig.path->flyTime;
    const Vector3 camera = rig.cameraRoot->localPosition(), bullet = rig.bullet->transform()->position();
    engine::Time::set_timeScale(0);
    // Two seconds of real time, about all that is left of the flight. If the pause were ignored,
    // the positions would change and the flight would be nearly over. The comparisons that follow
    // are exact because a held flight should not drift at all.
    Frames(120, kDt);
    EXPECT_EQ(rig.path->flyTime, flown);
    EXPECT_EQ(rig.cameraRoot->localPosition(), camera);
    EXPECT_EQ(rig.bullet->transform()->position(), bullet);
    engine::Time::set_timeScale(0.05f);  // slower still: both go on at real-time pace
    // 61 frames before the pause and 120 after it make the same 181 as an unbroken flight.
    EXPECT_NEAR(FramesToComplete(), 120, 1);
    EXPECT_NEAR(rig.path->flyTime, 3.0f, 1e-3f);
    EXPECT_EQ(completions.size(), 1u);
    engine::Time::set_timeScale(1);
}

TEST_F(BulletPathTest, TheCameraTravelsTheSampledSplineAndTheBulletFollowsItsCurve) {
    Rig rig = Make();
    rig.path->time = 2;
    rig.path->BulletCurve = engine::AnimationCurve(
        std::vector<engine::Keyframe>{{0, 0, 0, 0}, {0.5f, 0.8f, 0.6f, 0.6f}, {1, 1, 0, 0}});
    // The path object is a child of the bullet, so with the bullet away from the origin, samples
    // taken where it stands would come out shifted from the spline's own frame.
    rig.bullet->transform()->set_position({10, 0, 0});
    ASSERT_TRUE(Fly(rig, {1, 1, 1}, {1, 1, 41}));
    EXPECT_EQ(rig.cameraRoot->localPosition(), Vector3(1, 1, 1)) << "Run puts the camera at the start";
    Frames(1, kDt);
    ASSERT_EQ(rig.path->cameraPoints().size(), 100u);
    // Sampled with the path object at the origin: the spline's own frame, wherever the bullet is.
    auto* spline = rig.path->GetComponent<engine::BezierSpline>();
    // Sample i lies at i / 100 along the spline, so the last one, 99, is at 0.99 and not at the
    // spline's end.
    for (int i : {0, 37, 99}) {
        // GetPoint follows the bullet's transform, so the bullet goes to the origin to get the
        // expected value. This does not disturb the flight, which sets the bullet's position
        // afresh from flyTime on each frame.
        rig.bullet->transform()->set_position({0, 0, 0});
        Vector3 expected = spline->GetPoint(i / 100.0f);
        EXPECT_LT(Vector3::Distance(rig.path->cameraPoints()[i], expected), 1e-4f) << i;
    }
    // The travel starts on the frame the flight begins: 59 more frames make one second.
    for (int frame = 0; frame < 59; ++frame) {
        Frames(1, kDt);
        float t = rig.path->flyTime / 2;
        Vector3 expected = Vector3::Lerp({1, 1, 1}, {1, 1, 41}, rig.path->BulletCurve.Evaluate(t));
        ASSERT_LT(Vector3::Distance(rig.bullet->transform()->position(), expected), 1e-4f) << frame;
    }
    EXPECT_NEAR(rig.path->flyTime, 1.0f, 1e-4f);
    EXPECT_NEAR(rig.bullet->transform()->position().z, 1 + 40 * 0.8f, 1e-3f) << "halfway: the curve's 0.8";
    FramesToComplete();
    // The camera comes to rest on the last sample, which is why the check uses
    // cameraPoints().back() and not the spline's final point (4, 1, 12).
    EXPECT_LT(Vector3::Distance(rig.cameraRoot->localPosition(), rig.path->cameraPoints().back()), 1e-4f);
    // The camera root keeps facing the bullet.
    Vector3 toBullet = (rig.bullet->transform()->position() - rig.cameraRoot->position()).normalized();
    EXPECT_GT(Vector3::Dot(rig.cameraRoot->forward(), toBullet), 0.999f);
}

TEST_F(BulletPathTest, ShakeCuesFireOnceAtTheirRealTimeAndLastInGameTime) {
    Rig rig = Make();
    rig.path->ShakeAble = true;
    // Each cue holds its real time in the flight, its level and its length in game time. At 60
    // frames a second, 0.5 and 1.5 seconds fall on frames 30 and 90. The first shake is over by
    // about frame 54, well before the second begins, so isShakeCamera drops in between and two
    // separate starts can be seen.
    rig.path->ShakeInfo = {{0.5f, 3, 0.2f}, {1.5f, 5, 0.4f}};
    engine::Time::set_timeScale(0.5f);
    ASSERT_TRUE(Fly(rig));
    Frames(1, kDt);
    std::vector<std::pair<int, float>> starts;  // frame of the flight, level
    std::vector<int> ends;
    bool was = false;
    for (int frame = 1; frame <= 180; ++frame) {
        Frames(1, kDt);
        bool now = rig.shake->isShakeCamera;
        // Starts and ends are found by comparing the flag with its value on the previous frame, so
        // a cue that fired twice after dropping the flag would add a third start and fail the
        // count.
        if (now && !was) starts.emplace_back(frame, rig.shake->shakeLevel);
        if (!now && was) {
            ends.push_back(frame);
            EXPECT_EQ(rig.camera->rect(), engine::Rect(0, 0, 1, 1)) << "the full viewport back, exactly";
        }
        if (now) {
            engine::Rect r = rig.camera->rect();
            EXPECT_GE(r.x, -0.001f - 1e-6f);
            // The sideways limit grows with the level: twice shakeDelta at level 3, four times at
            // level 5. The small extra term allows for float rounding.
            EXPECT_LE(r.x, rig.shake->shakeDelta * (rig.shake->shakeLevel - 1) + 1e-6f);
        }
        was = now;
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0].first, 30, 1);
    EXPECT_EQ(starts[0].second, 3);
    EXPECT_NEAR(starts[1].first, 90, 1);
    EXPECT_EQ(starts[1].second, 5);
    ASSERT_EQ(ends.size(), 2u);
    // 0.2 and 0.4 seconds of game time at half speed: 24 and 48 frames.
    EXPECT_NEAR(ends[0] - starts[0].first, 24, 1);
    EXPECT_NEAR(ends[1] - starts[1].first, 48, 1);
    engine::Time::set_timeScale(1);
}

TEST_F(BulletPathTest, AShakeAfterStopNeverMovesTheViewport) {
    Rig rig = Make();
    rig.shake->Shake(4, 1);
    Frames(5, kDt);
    EXPECT_NE(rig.camera->rect(), engine::Rect(0, 0, 1, 1));
    // Stop gives the full viewport back within the call; no frame runs before the next check.
    rig.shake->Stop();
    EXPECT_EQ(rig.camera->rect(), engine::Rect(0, 0, 1, 1));
    // After Stop a new Shake still records its level, but the viewport must stay put through the
    // frames that follow.
    rig.shake->Shake(5, 2);
    EXPECT_EQ(rig.shake->shakeLevel, 5);
    Frames(30, kDt);
    EXPECT_EQ(rig.camera->rect(), engine::Rect(0, 0, 1, 1));
}

TEST_F(BulletPathTest, AFlightThatCannotRunSaysWhyAndStillCompletes) {
    // Each case breaks one thing in a fresh rig; reason is the part of the message that must
    // appear. For the NaN time the number is left out, as its printed form differs between
    // platforms. NaN also fails every ordered comparison, so a test for time <= 0 alone would let
    // it through.
    struct Case {
        const char* name;
        std::function<void(Rig&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"no spline", [](Rig& r) { engine::Object::DestroyImmediate(r.path->GetComponent<engine::BezierSpline>()); },
         "has no BezierSpline"},
        {"time 0", [](Rig& r) { r.path->time = 0; }, "the flight time is 0.000000 seconds; it must be above 0"},
        {"time NaN", [](Rig& r) { r.path->time = std::nanf(""); }, "it must be above 0"},
        {"no bullet", [](Rig& r) { r.path->transform()->SetParent(nullptr, false); }, "has no parent object"},
        {"no CameraShake",
         [](Rig& r) {
             r.path->ShakeAble = true;
             engine::Object::DestroyImmediate(r.shake);
         },
         "the camera root 'CameraRoot' has no CameraShake"},
    };
    for (const auto& c : cases) {
        Rig rig = Make();
        c.spoil(rig);
        // A position unlike the flight's start at the origin, where an accepted Run puts the
        // camera at once. It shows that the checks come before the camera is touched.
        rig.cameraRoot->set_localPosition({7, 7, 7});
        completions.clear();
        vtest::LogRecorder log;
        // A refused flight returns false and has already called back once, with the same reason it
        // logs as an error. Callers waiting on the callback are not left hanging.
        EXPECT_FALSE(Fly(rig)) << c.name;
        ASSERT_EQ(completions.size(), 1u) << c.name;
        EXPECT_NE(completions[0].find(c.reason), std::string::npos) << c.name << ": " << completions[0];
        EXPECT_TRUE(log.Has("BulletPath 'BulletPath': " + completions[0], engine::LogType::Error)) << c.name;
        EXPECT_EQ(rig.cameraRoot->localPosition(), Vector3(7, 7, 7)) << c.name << ": the camera did not move";
        Frames(3, kDt);
        EXPECT_EQ(completions.size(), 1u) << c.name;
        engine::Object::DestroyImmediate(rig.bullet);
    }
    Rig rig = Make();
    completions.clear();
    EXPECT_FALSE(rig.path->Run(nullptr, rig.bullet->transform(), {}, {}, [this](const std::string& f) {
        completions.push_back(f);
    }));
    EXPECT_EQ(completions, std::vector<std::string>{"no camera root was given"});
}

TEST_F(BulletPathTest, ASecondFlightStartsFromZeroAndAFlightCutShortEndsQuietly) {
    Rig rig = Make();
    ASSERT_TRUE(Fly(rig));
    EXPECT_GT(FramesToComplete(), 0);
    ASSERT_TRUE(Fly(rig, {0, 0, 30}, {0, 0, 60}));
    EXPECT_EQ(rig.path->flyTime, 0);
    Frames(30, kDt);
    EXPECT_NEAR(rig.path->flyTime, 0.5f, 1e-4f);
    // A new flight while one runs replaces it; the old one never completes.
    ASSERT_TRUE(Fly(rig));
    // The count starts over at the replacing flight. The total is two, not three: the first flight
    // and this one, with nothing from the flight it replaced.
    EXPECT_NEAR(FramesToComplete(), 181, 1);
    EXPECT_EQ(completions.size(), 2u);

    // The level ends mid-flight: the path goes, its tweens with it, nothing calls back.
    ASSERT_TRUE(Fly(rig));
    Frames(20, kDt);
    engine::Object::DestroyImmediate(rig.bullet);
    // Longer than the 181 frames a flight takes, so a late callback would have shown up.
    Frames(300, kDt);
    EXPECT_EQ(completions.size(), 2u);
}

// Runs a flight in an Engine of its own, so that each call starts from the same seed and an empty
// scene, and returns four vectors per frame: camera position, camera angles, bullet position and
// viewport. The 200 frames cover the whole three-second flight and a little after it.
std::vector<Vector3> RecordPoses(float scale) {
    engine::EngineSettings settings;
    settings.seed = 11;
    engine::Engine engine(settings);
    auto* bullet = engine::GameObject::Create("Bullet");
    auto* pathObj = engine::GameObject::Create("BulletPath");
    pathObj->transform()->SetParent(bullet->transform(), false);
    pathObj->AddComponent<engine::BezierSpline>()->Set({{0, 0, 0}, {3, 2, 8}}, {{0, 0, -2}, {3, 2, 6}},
                                                      {{0, 0, 2}, {3, 2, 10}}, false);
    auto* path = pathObj->AddComponent<BulletPath>();
    path->BulletCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    path->ShakeAble = true;
    // One second of game time at scale 0.3 is about 3.3 real seconds. From its cue at frame 12
    // this shake spans the rest of the flight, so the recorded viewports cover the shake as well
    // as the travel.
    path->ShakeInfo = {{0.2f, 4, 1}};
    auto* root = engine::GameObject::Create("CameraRoot");
    auto* cam = engine::GameObject::Create("Cam");
    cam->transform()->SetParent(root->transform(), false);
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<CameraShake>();
    engine::Time::set_timeScale(scale);
    path->Run(root->transform(), bullet->transform(), {0, 0, 0}, {0, 0, 20}, nullptr);
    std::vector<Vector3> poses;
    for (int i = 0; i < 200; ++i) {
        engine.Step(kDt);
        poses.push_back(root->transform()->position());
        poses.push_back(root->transform()->eulerAngles());
        poses.push_back(bullet->transform()->position());
        auto r = cam->GetComponent<engine::Camera>()->rect();
        poses.push_back({r.x, r.y, r.width});
    }
    return poses;
}

TEST(BulletPathRuns, TheSameStepAndSeedGiveTheSamePoses) {
    RegisterPresentationModule();
    engine::Log::SetConsole(false);
    EXPECT_EQ(RecordPoses(0.3f), RecordPoses(0.3f));
}

}  // namespace

namespace {

// The packaged bullet path: a flight from its template, with its shakes, back to the full view.
TEST_F(BulletPathTest, ThePackagedBulletPathFlies) {
    AddressableUtils::ResetForNewProcess();
    GlobalRes::ResetForNewProcess();
    vtest::LogRecorder log;
    auto* prefab = GlobalRes::Load<engine::GameObject>("Assets/FPS/Res/Prefabs/BulletPath/BulletPath_01.prefab");
    ASSERT_TRUE(prefab) << (log.lines.empty() ? "" : log.lines.back().text);
    auto* bullet = engine::Instantiate(prefab);
    auto* path = bullet->GetComponentInChildren<BulletPath>();
    ASSERT_TRUE(path);
    // In the prefab the camera root hangs under the path object, unlike in Make, so destroying the
    // bullet removes it too.
    auto* cameraRoot = path->transform()->Find("CameraRoot");
    ASSERT_TRUE(cameraRoot);
    auto* camera = cameraRoot->gameObject()->GetComponentInChildren<engine::Camera>();
    ASSERT_TRUE(camera);
    int shakes = 0;
    bool done = false;
    ASSERT_TRUE(path->Run(cameraRoot, bullet->transform(), {0, 1.5f, 0}, {0, 1.5f, 120},
                          [&](const std::string& failure) { done = failure.empty(); }));
    bool was = false;
    for (int i = 0; i < 400 && !done; ++i) {
        Frames(1, kDt);
        auto* shake = cameraRoot->gameObject()->GetComponentInChildren<CameraShake>();
        // Counts rising edges only, so a shake that lasts many frames counts once.
        if (shake->isShakeCamera && !was) ++shakes;
        was = shake->isShakeCamera;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(shakes, 2);
    EXPECT_LT(Vector3::Distance(bullet->transform()->position(), {0, 1.5f, 120}), 1e-3f);
    // Gives a shake still running when the flight ends time to finish before the viewport is
    // compared.
    Frames(40, kDt);
    EXPECT_EQ(camera->rect(), engine::Rect(0, 0, 1, 1));
    engine::Object::DestroyImmediate(bullet);
    AddressableUtils::ResetForNewProcess();
    GlobalRes::ResetForNewProcess();
    engine::Addressables::Shutdown();
}

}  // namespace

namespace {

// PathEase Unset eases the camera's travel by Curve; any other ease ignores Curve.
TEST_F(BulletPathTest, UnsetEaseUsesTheCurveAndOtherEasesIgnoreIt) {
    auto halfway = [this](engine::Ease ease, engine::AnimationCurve curve) {
        Rig rig = Make();
        rig.path->PathEase = ease;
        rig.path->Curve = std::move(curve);
        EXPECT_TRUE(Fly(rig));
        Frames(90, kDt);  // the flight's first half (it begins a frame after Run)
        Vector3 at = rig.cameraRoot->localPosition();
        engine::Object::DestroyImmediate(rig.bullet);
        engine::Object::DestroyImmediate(rig.cameraRoot->gameObject());
        return at;
    };
    // With a flat start and an incoming slope of 3 at the end, the cubic between these keys is
    // exactly t * t * t. Halfway through the flight it gives 0.125 where the linear ease gives
    // 0.5, a gap wide enough to show whether the curve was used.
    const auto slowStart = engine::AnimationCurve(std::vector<engine::Keyframe>{{0, 0, 0, 0}, {1, 1, 3, 0}});
    // The baseline passes an empty curve, so the Linear ease has to work without reading one.
    const Vector3 linear = halfway(engine::Ease::Linear, {});
    EXPECT_LT(Vector3::Distance(halfway(engine::Ease::Linear, slowStart), linear), 1e-4f) << "Curve ignored";
    EXPECT_LT(Vector3::Distance(halfway(engine::Ease::Unset, engine::AnimationCurve::Linear(0, 0, 1, 1)), linear), 1e-3f);
    EXPECT_GT(Vector3::Distance(halfway(engine::Ease::Unset, slowStart), linear), 0.5f) << "Curve used";
}

// The scripts start a flight and hear its end.
TEST_F(BulletPathTest, ScriptsRunAFlight) {
    Rig rig = Make();
    rig.path->time = 0.5f;
    engine::lua::State state;
    state.Register(engine::lua::BuildRegistry());
    // In Lua only nil and false count as false; an empty string is true. ended therefore becomes
    // "ended" only if success reaches the script as nil, not as the empty string the C++ callback
    // gets.
    state.DoString(R"lua(
        local bullet = GameObject.Find("Bullet")
        local path = bullet:GetComponentInChildren("BulletPath")
        path.ShakeInfo = {}
        ok = path:Run(GameObject.Find("CameraRoot").transform, bullet.transform, Vector3(0, 0, 0), Vector3(0, 0, 10),
                      function(failure) ended = failure or "ended" end)
        stack = #LightMapConfig.sConfigStack
        night = DayOrNightType.NIGHT
    )lua");
    EXPECT_TRUE(state.Global<bool>("ok"));
    EXPECT_EQ(state.Global<int>("stack"), 0);
    EXPECT_EQ(state.Global<int>("night"), 2);
    // A half-second flight needs about 31 frames, so 40 leave some to spare.
    Frames(40, kDt);
    EXPECT_EQ(state.Global<std::string>("ended"), "ended");
}

}  // namespace
