// The Bézier spline component: known points, end points, continuity across segments, the
// object's pose, loops, bad point lists, and loading from content with curve fields.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/math/AnimationCurve.h"
#include "engine/tween/BezierSpline.h"
#include "engine/tween/TweenModule.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Runs each test on a fresh two-segment spline. Set takes the control points, then the backward
// and the forward handles, one of each per control point.
class BezierSplineTest : public vtest::EngineTest {
protected:
    BezierSpline* spline = nullptr;
    void SetUp() override {
        // Must come first: it builds the engine in which the object is then created.
        EngineTest::SetUp();
        spline = GameObject::Create("path")->AddComponent<BezierSpline>();
        // Three control points; the middle one's handles mirror each other, so the curve
        // runs smoothly through it.
        spline->Set({{0, 0, 0}, {4, 0, 0}, {8, 2, 0}},
                    {{-1, 0, 0}, {3, -1, 0}, {7, 2, -1}},
                    {{1, 1, 0}, {5, 1, 0}, {9, 2, 1}}, false);
    }
};

float Gap(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }

TEST_F(BezierSplineTest, KnownPointOfOneSegment) {
    // The segment runs through (0,0,0), the first forward handle (0,1,0), the second backward
    // handle (1,1,0) and (1,0,0). At 0.5 the weights are 1/8, 3/8, 3/8, 1/8, so x = 3/8 + 1/8 =
    // 0.5 and y = 3/8 + 3/8 = 0.75. The outer handles play no part.
    spline->Set({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 1, 0}}, {{0, 1, 0}, {2, 0, 0}}, false);
    EXPECT_EQ(spline->segmentCount(), 1);
    EXPECT_EQ(spline->GetPoint(0.5f), Vector3(0.5f, 0.75f, 0));
}

TEST_F(BezierSplineTest, EndPointsAndControlPointsAtTheirParameters) {
    EXPECT_EQ(spline->segmentCount(), 2);
    EXPECT_EQ(spline->GetPoint(0), Vector3(0, 0, 0));
    EXPECT_EQ(spline->GetPoint(0.5f), Vector3(4, 0, 0));
    EXPECT_EQ(spline->GetPoint(1), Vector3(8, 2, 0));
    EXPECT_EQ(spline->GetPoint(-3), Vector3(0, 0, 0));
    EXPECT_EQ(spline->GetPoint(42), Vector3(8, 2, 0));
    EXPECT_EQ(spline->GetPoint(NAN), Vector3(0, 0, 0));
}

TEST_F(BezierSplineTest, ContinuousAcrossTheJointInPositionAndDirection) {
    const float eps = 1e-4f;
    EXPECT_LT(Gap(spline->GetPoint(0.5f - eps), spline->GetPoint(0.5f + eps)), 1e-2f);
    // Mirrored handles (3,-1) and (5,1) around (4,0): the direction carries on through the joint.
    Vector3 before = spline->GetDirection(0.5f - eps);
    Vector3 after = spline->GetDirection(0.5f + eps);
    EXPECT_LT(Vector3::Angle(before, after), 0.1f);
    // The direction at a control point follows its handle: (5,1,0) - (4,0,0) = (1,1,0), at unit
    // length.
    EXPECT_EQ(spline->GetDirection(0.5f), Vector3(1, 1, 0).normalized());
    // No jumps anywhere along the curve.
    Vector3 previous = spline->GetPoint(0);
    // Neighbouring points of a segment's four are at most sqrt(8) apart, which limits its speed to
    // 3 * 2.83, doubled because each segment spans half of t. A step of 0.001 thus moves at most
    // about 0.017, well below the 0.05 allowed.
    for (int k = 1; k <= 1000; ++k) {
        Vector3 p = spline->GetPoint(k / 1000.0f);
        EXPECT_LT(Gap(previous, p), 0.05f) << "at t = " << k / 1000.0f;
        previous = p;
    }
}

TEST_F(BezierSplineTest, TheObjectsPosePlacesTheSplineInTheWorld) {
    Transform* tr = spline->transform();
    tr->set_position({10, 0, 0});
    tr->set_localEulerAngles({0, 90, 0});
    tr->set_localScale({2, 2, 2});
    EXPECT_EQ(spline->GetPoint(0), Vector3(10, 0, 0));
    EXPECT_EQ(spline->GetPoint(0.5f), tr->TransformPoint({4, 0, 0}));
    // Scale, then rotation, then position: (4,0,0) doubles to (8,0,0), a quarter turn about y
    // takes it to (0,0,-8), and the position adds 10 in x.
    EXPECT_EQ(spline->GetPoint(0.5f), Vector3(10, 0, -8));
    EXPECT_EQ(spline->GetLocalPoint(0.5f), Vector3(4, 0, 0));
}

// Looping adds a segment from the last point to the first, so the same points now sit at thirds:
// the last control point moves from t = 1 to 2/3, and t = 1 is the first point again.
TEST_F(BezierSplineTest, ALoopingSplineClosesBackToItsFirstPoint) {
    spline->loop = true;
    EXPECT_EQ(spline->segmentCount(), 3);
    EXPECT_EQ(spline->GetPoint(1), Vector3(0, 0, 0));
    EXPECT_EQ(spline->GetPoint(2.0f / 3.0f), Vector3(8, 2, 0));
    // The closing segment leaves through the last forward handle, arrives through the first backward one.
    EXPECT_LT(Vector3::Angle(spline->GetDirection(2.0f / 3.0f + 1e-6f), Vector3(1, 0, 1)), 0.01f);
    // Arrival direction is the first point minus its backward handle: (0,0,0) - (-1,0,0).
    EXPECT_EQ(spline->GetDirection(1), Vector3(1, 0, 0));
}

TEST_F(BezierSplineTest, BadPointListsAreClearErrors) {
    auto* empty = GameObject::Create("empty spline")->AddComponent<BezierSpline>();
    try {
        empty->GetPoint(0.5f);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("'empty spline' has no control points"), std::string::npos) << e.what();
    }
    // The lists are public and can be changed without going through Set, so GetPoint has to check
    // their lengths itself. Set refuses unequal lists at once, with a different exception type.
    spline->forwardTangentPoints.pop_back();
    EXPECT_THROW(spline->GetPoint(0.1f), std::logic_error);
    EXPECT_THROW(spline->Set({{0, 0, 0}}, {}, {{0, 0, 0}}, false), std::invalid_argument);
    auto* single = GameObject::Create("dot")->AddComponent<BezierSpline>();
    single->Set({{1, 2, 3}}, {{0, 0, 0}}, {{0, 0, 0}}, false);
    // One control point makes no segment; the spline stays at that point for any t.
    EXPECT_EQ(single->GetPoint(0.7f), Vector3(1, 2, 3));
}

// A component holding one curve and a list of curves, to test both as content fields. The names
// given to the visitor are the keys used under "fields" in the JSON.
struct CurveHolder : Behaviour {
    AnimationCurve Curve;
    std::vector<AnimationCurve> more;
    template <class V>
    void Fields(V& v) {
        v("Curve", Curve);
        v("more", more);
    }
};

TEST_F(BezierSplineTest, LoadsFromContentWithCurveFields) {
    // Content names component types by string, so both types are registered before the template is
    // parsed and instantiated.
    RegisterTweenModule();
    ComponentRegistry::Instance().Register<CurveHolder>("TweenTestCurveHolder");
    auto tpl = SceneLoader::ParseTemplate(Json::parse(R"({"root": {"name": "BulletPath",
        "position": [0, 0, 5],
        "components": [
          {"type": "BezierSpline", "fields": {"loop": false, "segments": 1,
             "controlPoints": [[0, 0, 0], [0, 0, 10]],
             "backwardTangentPoints": [[0, 0, -2], [0, 5, 8]],
             "forwardTangentPoints": [[0, 5, 2], [0, 0, 12]]}},
          {"type": "TweenTestCurveHolder", "fields": {
             "Curve": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                       {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}],
             "more": [{"keys": [{"time": 0, "value": 3}]}]}}]}})"),
                                          "BulletPath", "bullet.json");
    GameObject* go = Instantiate(*tpl);
    auto* s = go->GetComponent<BezierSpline>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->segments, 1);
    // The last control point (0,0,10) is local; the object's position (0,0,5) moves it to z = 15.
    EXPECT_EQ(s->GetPoint(1), Vector3(0, 0, 15));
    auto* holder = go->GetComponent<CurveHolder>();
    EXPECT_FLOAT_EQ(holder->Curve.Evaluate(0.25f), 0.15625f);
    ASSERT_EQ(holder->more.size(), 1u);
    // This curve has a single key, so time 9 still gives its value 3.
    EXPECT_EQ(holder->more[0].Evaluate(9), 3.0f);
    EXPECT_EQ(InspectComponent(*s)["controlPoints"].size(), 2u);

    // A copy carries the curve and the points.
    GameObject* copy = Instantiate(go);
    EXPECT_EQ(copy->GetComponent<CurveHolder>()->Curve, holder->Curve);
    EXPECT_EQ(copy->GetComponent<BezierSpline>()->forwardTangentPoints, s->forwardTangentPoints);

    // Parsing stands outside the try block, so it must succeed: the missing "value" is only
    // reported when Instantiate reads the fields. The message has to name both the file and the
    // absent member.
    auto bad = SceneLoader::ParseTemplate(Json::parse(R"({"root": {"components": [
          {"type": "TweenTestCurveHolder", "fields": {"Curve": [{"time": 0}]}}]}})"),
                                          "Bad", "bad.json");
    try {
        Instantiate(*bad);
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"value\""), std::string::npos) << e.what();
    }
}

}  // namespace
