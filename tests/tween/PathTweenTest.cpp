// Path tweens: geometry of the three path types, even speed, waypoint events through loops,
// orientation, local paths.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Gives each test one object to move and a log of waypoint events; a test that starts a second
// walk has to clear the log itself.
class PathTweenTest : public vtest::EngineTest {
protected:
    GameObject* mover = nullptr;
    std::vector<int> events;

    void SetUp() override {
        EngineTest::SetUp();
        mover = GameObject::Create("mover");
        // Away from the paths below, so a tween that started from the object's own position would
        // show.
        mover->transform()->set_position({-50, 3, 7});
    }
    std::shared_ptr<PathTween> Walk(std::vector<Vector3> points, float duration, PathType type = PathType::Linear) {
        auto t = Tweens::Path(mover->transform(), std::move(points), duration, type, 10);
        // Linear ease makes distance proportional to time, so positions can be worked out by hand.
        t->SetEase(Ease::Linear);
        t->OnWaypointChange([this](int i) { events.push_back(i); });
        return t;
    }
    Vector3 At() const { return mover->transform()->position(); }
};

// The last leg is twice as long as the others, so even speed differs from equal time per leg.
const std::vector<Vector3> kLine = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}};

TEST_F(PathTweenTest, ReportsEachWaypointAsItIsReachedAtEvenSpeed) {
    Walk(kLine, 4.0f);  // 4 units in 4 seconds
    std::vector<std::vector<int>> perFrame;
    std::vector<float> xs;
    for (int f = 0; f < 8; ++f) {
        events.clear();
        Frames(1, 0.5f);
        perFrame.push_back(events);
        xs.push_back(At().x);
    }
    // At 1 unit per second a 0.5 s frame covers 0.5 units: waypoint 0 is reported in the first
    // frame, 1 at x = 1, 2 at x = 2, and 3 only in the eighth frame, after three without events.
    EXPECT_EQ(perFrame, (std::vector<std::vector<int>>{{0}, {1}, {}, {2}, {}, {}, {}, {3}}));
    EXPECT_EQ(xs, (std::vector<float>{0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));
}

TEST_F(PathTweenTest, StartsAtTheFirstWaypointWhateverTheTransformsPosition) {
    Walk(kLine, 4.0f);
    Frames(1, 0.0001f);
    EXPECT_NEAR(At().x, 0.0f, 1e-3f);
    EXPECT_EQ(events, std::vector<int>{0});
}

TEST_F(PathTweenTest, AFrameThatPassesSeveralWaypointsReportsThemAllInOrder) {
    auto t = Walk(kLine, 4.0f);
    // One 10 s frame overruns the 4 s tween; the position stops at the last point.
    Frames(1, 10.0f);
    EXPECT_EQ(events, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(At(), Vector3(4, 0, 0));
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(t->currentWaypoint(), 3);
}

TEST_F(PathTweenTest, LoopsReportWaypointsAgainOnEveryPass) {
    struct Case {
        int loops;
        LoopType type;
        std::vector<int> expected;
    } cases[] = {
        {2, LoopType::Restart, {0, 1, 2, 3, 0, 1, 2, 3}},
        {3, LoopType::Yoyo, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3}},
    };
    // Restart reports 3 and then 0 as it jumps back. Yoyo turns round at an end, so the waypoint
    // there is reported once: 3 is followed by 2.
    for (const auto& c : cases) {
        events.clear();
        auto t = Walk({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, 3.0f, PathType::CatmullRom);
        t->SetLoops(c.loops, c.type);
        // Each 3 s pass takes 12 frames of 0.25 s, so 2 loops need 24 frames and 3 loops 36, just
        // enough to complete.
        Frames(3 * c.loops * 4, 0.25f);
        EXPECT_EQ(events, c.expected) << "loops " << c.loops;
        EXPECT_TRUE(t->IsComplete());
    }
}

TEST_F(PathTweenTest, CatmullRomPassesThroughEveryWaypointAndMovesEvenly) {
    std::vector<Vector3> pts = {{0, 0, 0}, {3, 0, 4}, {6, 2, 4}, {10, 0, 0}, {12, 1, -3}};
    TweenPath path(PathType::CatmullRom, pts, 10);
    for (int i = 0; i < path.waypointCount(); ++i) {
        // WaypointPercentage gives the waypoint's place in the same measure PointAt takes, a
        // fraction of the path's length.
        Vector3 p = path.PointAt(path.WaypointPercentage(i));
        EXPECT_NEAR(Vector3::Distance(p, pts[static_cast<size_t>(i)]), 0.0f, 1e-3f) << "waypoint " << i;
    }
    EXPECT_EQ(path.PointAt(0), pts.front());
    EXPECT_EQ(path.PointAt(1), pts.back());
    // Equal fractions of the length are (nearly) equal distances along the curve.
    std::vector<float> steps;
    for (int k = 0; k < 50; ++k) steps.push_back(Vector3::Distance(path.PointAt(k / 50.0f), path.PointAt((k + 1) / 50.0f)));
    auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
    EXPECT_LT(*hi / *lo, 1.1f);
    // The curve is longer than the polyline through the waypoints, but not by much.
    float chord = 0;
    for (size_t i = 1; i < pts.size(); ++i) chord += Vector3::Distance(pts[i - 1], pts[i]);
    // The straight legs add up to about 18.35 (5 + 3.61 + 6 + 3.74), so the length must lie
    // between about 18.33 and 22.02.
    EXPECT_GE(path.length(), chord * 0.999f);
    EXPECT_LT(path.length(), chord * 1.2f);
}

TEST_F(PathTweenTest, CubicBezierPassesThroughItsAnchors) {
    // anchor, control, control, anchor, control, control, anchor
    std::vector<Vector3> pts = {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}, {2, -2, 0}, {4, -2, 0}, {4, 0, 0}};
    TweenPath path(PathType::CubicBezier, pts, 16);
    // Controls are not counted: seven points make (7 - 1) / 3 + 1 = 3 waypoints.
    ASSERT_EQ(path.waypointCount(), 3);
    EXPECT_NEAR(Vector3::Distance(path.PointAt(path.WaypointPercentage(1)), Vector3(2, 0, 0)), 0.0f, 1e-3f);
    // The first segment bulges up towards its controls (Bezier midpoint: 0.125a + 0.375c1 + 0.375c2 + 0.125b).
    float topY = 0;
    for (int k = 0; k <= 100; ++k) topY = std::max(topY, path.PointAt(k / 100.0f).y);
    // Both controls are at y = 2 and both anchors at 0, so the midpoint is 0.375*2 + 0.375*2 =
    // 1.5; the second segment does not rise above 0.
    EXPECT_NEAR(topY, 1.5f, 0.01f);
    EXPECT_THROW(TweenPath(PathType::CubicBezier, {{0, 0, 0}, {1, 1, 1}}, 10), std::invalid_argument);

    auto t = Walk(pts, 2.0f, PathType::CubicBezier);
    Frames(8, 0.25f);
    EXPECT_EQ(events, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(At(), Vector3(4, 0, 0));
}

// A caller that keeps its place on the path gets exactly the answers of one that does not:
// moving on a little, staying, jumping ahead or back, standing on a repeated waypoint (a stretch
// of no length), running past either end.
TEST(TweenPathCursor, GivesTheSameAnswersAsASearchWhereverTheNextSampleIs) {
    const TweenPath paths[] = {
        TweenPath(PathType::CatmullRom, {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {2, 0, 2}, {0, 1, 2}, {0, 0, 0}}, 10),
        TweenPath(PathType::Linear, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {4, 2, 0}}, 1),
        TweenPath(PathType::CubicBezier, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, 7),
    };
    std::vector<float> percs;
    for (int i = 0; i <= 400; ++i) percs.push_back(static_cast<float>(i) / 400.0f);  // a tween's frames
    for (float p : {0.5f, 0.5f, 0.97f, 0.02f, 1.0f, 0.0f, -0.3f, 1.7f, 0.333f, 0.334f, 0.332f}) percs.push_back(p);
    for (const TweenPath& path : paths) {
        // One cursor is carried through all samples of a path, and the next path gets a new one,
        // since a saved place belongs to the path it was found on.
        TweenPath::Cursor cursor;
        for (float p : percs) {
            Vector3 point, direction, kept, keptDirection;
            path.Sample(p, point, direction);
            path.Sample(p, kept, keptDirection, &cursor);
            // The comparison is exact: a cursor may shorten the search but must not change even
            // the rounding of the result.
            ASSERT_EQ(kept, point) << static_cast<int>(path.type()) << " at " << p;
            ASSERT_EQ(keptDirection, direction) << static_cast<int>(path.type()) << " at " << p;
            ASSERT_EQ(path.PointAt(p, &cursor), path.PointAt(p)) << static_cast<int>(path.type()) << " at " << p;
        }
    }
}

TEST_F(PathTweenTest, RefusesPathsThatCannotBeBuilt) {
    EXPECT_THROW(TweenPath(PathType::Linear, {}, 10), std::invalid_argument);
    EXPECT_THROW(TweenPath(PathType::Linear, {{0, 0, 0}, {NAN, 0, 0}}, 10), std::invalid_argument);
    EXPECT_THROW(TweenPath(static_cast<PathType>(7), {{0, 0, 0}}, 10), std::invalid_argument);
    // A subdivision count of 0 is raised to 1 instead of being refused like the bad points and the
    // unknown type above.
    EXPECT_EQ(TweenPath(PathType::CatmullRom, {{0, 0, 0}, {1, 0, 0}}, 0).subdivisions(), 1);
    EXPECT_THROW(Tweens::Path(nullptr, kLine, 1.0f), std::invalid_argument);
}

TEST_F(PathTweenTest, APathOfOnePointHoldsItAndStillReportsIt) {
    auto t = Walk({{5, 5, 5}}, 1.0f, PathType::CatmullRom);
    // There is no length to travel, yet the tween still runs its 1 s; five frames give 1.25 s,
    // enough to complete.
    Frames(5, 0.25f);
    EXPECT_EQ(At(), Vector3(5, 5, 5));
    EXPECT_EQ(events, std::vector<int>{0});
    EXPECT_TRUE(t->IsComplete());
}

TEST_F(PathTweenTest, OrientsAlongThePathBothWaysAndUprightInTopDownMode) {
    auto t = Walk({{0, 0, 0}, {10, 0, 0}}, 1.0f);
    t->SetLoops(2, LoopType::Yoyo).SetLookAhead(0);
    Frames(2, 0.25f);
    EXPECT_EQ(mover->transform()->forward(), Vector3(1, 0, 0));
    // Six frames in all make 1.5 s, halfway through the second pass, where the direction of travel
    // is reversed.
    Frames(4, 0.25f);  // on the way back
    EXPECT_EQ(mover->transform()->forward(), Vector3(-1, 0, 0));

    auto* climber = GameObject::Create("climber");
    auto up = Tweens::Path(climber->transform(), {{0, 0, 0}, {0, 5, 5}}, 1.0f, PathType::Linear);
    up->SetLookAhead(0.1f);
    Frames(1, 0.25f);
    EXPECT_EQ(climber->transform()->forward(), Vector3(0, 1, 1).normalized());
    // The mode can change on a running tween: from the next frame the climb in y is dropped from
    // (0, 1, 1), leaving (0, 0, 1).
    up->SetPathMode(PathMode::TopDown2D);
    Frames(1, 0.25f);
    EXPECT_EQ(climber->transform()->forward(), Vector3(0, 0, 1));
}

TEST_F(PathTweenTest, KeepsLookingAtATransformUntilItIsGone) {
    auto* t = GameObject::Create("target");
    auto tween = Walk({{-10, 0, 0}, {10, 0, 0}}, 1.0f);
    tween->SetLookAt(t->transform());
    // Moving the target after SetLookAt shows that the tween follows the transform, not a position
    // saved at the call. After 0.25 s the mover is at x = -5 and faces along (5, 0, 10).
    t->transform()->set_position({0, 0, 10});
    Frames(1, 0.25f);
    EXPECT_EQ(mover->transform()->forward(), (Vector3(0, 0, 10) - At()).normalized());
    Quaternion before = mover->transform()->rotation();
    Object::DestroyImmediate(t);
    Frames(1, 0.25f);
    // Losing the target ends only the turning: the last rotation stays, and the move goes on to x
    // = 0 at 0.5 s.
    EXPECT_TRUE(tween->IsActive());
    EXPECT_EQ(mover->transform()->rotation(), before);
    EXPECT_NEAR(At().x, 0.0f, 1e-4f);
}

TEST_F(PathTweenTest, LocalPathsMoveTheLocalPositionInTheParentsSpace) {
    auto* root = GameObject::Create("root");
    root->transform()->set_position({100, 0, 0});
    root->transform()->set_localEulerAngles({0, 90, 0});
    auto* cam = GameObject::Create("camera");
    cam->transform()->SetParent(root->transform(), false);
    // The points are read in the parent's space: the end (0, 0, 4) becomes (4, 0, 0) under the
    // 90-degree turn, and the parent's own 100 makes x 104.
    auto t = Tweens::LocalPath(cam->transform(), {{0, 0, 0}, {0, 0, 4}}, 1.0f, PathType::CatmullRom, 10);
    t->SetEase(Ease::Linear).SetLookAhead(0);
    EXPECT_TRUE(t->isLocal());
    Frames(4, 0.25f);
    EXPECT_EQ(cam->transform()->localPosition(), Vector3(0, 0, 4));
    EXPECT_EQ(cam->transform()->position(), Vector3(104, 0, 0));  // local +Z is world +X here
    EXPECT_EQ(cam->transform()->forward(), Vector3(1, 0, 0));
}

}  // namespace
