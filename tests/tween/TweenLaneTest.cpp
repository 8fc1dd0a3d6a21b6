// The manager's lanes for plain float and vector tweens: a laned tween shows exactly what the
// general path shows, its handle keeps working (state, settings, kills, queries), and targets
// that go away, setters that throw and handles that outlive their manager are handled.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Case {
    const char* name;
    Ease ease;
    int loops;
    LoopType type;
    float timeScale;
};

class TweenLaneEquivalence : public ::testing::TestWithParam<Case> {};

// Two managers play the same tween; in one an update callback keeps it on the general path for
// good, in the other it runs in a lane between pass ends. Every frame writes the same value.
TEST_P(TweenLaneEquivalence, ALanedTweenWritesWhatTheGeneralPathWrites) {
    const Case& c = GetParam();
    float general = 0, laned = 0;
    Vector3 generalV, lanedV;
    TweenManager a, b;
    auto configure = [&](auto& t) { t.SetEase(c.ease).SetLoops(c.loops, c.type).SetTimeScale(c.timeScale); };

    auto g = std::make_shared<FloatTween>([&] { return general; }, [&](float v) { general = v; }, 10.0f, 0.7f);
    configure(*g);
    g->OnUpdate([] {});
    a.Add(g);
    auto l = std::make_shared<FloatTween>([&] { return laned; }, ValueWriter<float>::Into(&laned), 10.0f, 0.7f);
    configure(*l);
    b.Add(l);
    auto gv = std::make_shared<ValueTween<Vector3>>([&] { return generalV; }, [&](Vector3 v) { generalV = v; },
                                                    Vector3{1, -2, 3}, 0.7f);
    configure(*gv);
    gv->OnUpdate([] {});
    a.Add(gv);
    auto lv = std::make_shared<ValueTween<Vector3>>([&] { return lanedV; }, ValueWriter<Vector3>::Into(&lanedV),
                                                    Vector3{1, -2, 3}, 0.7f);
    configure(*lv);
    b.Add(lv);

    for (int frame = 0; frame < 200; ++frame) {
        float dt = (frame % 3 + 1) / 60.0f;  // uneven frames cross pass ends at odd places
        a.Update(dt, dt);
        b.Update(dt, dt);
        ASSERT_EQ(general, laned) << "frame " << frame;
        ASSERT_EQ(generalV, lanedV) << "frame " << frame;
        ASSERT_EQ(g->elapsed(), l->elapsed()) << "frame " << frame;
        ASSERT_EQ(g->completedLoops(), l->completedLoops()) << "frame " << frame;
        ASSERT_EQ(g->IsActive(), l->IsActive()) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenLaneEquivalence,
                         ::testing::Values(Case{"OnePass", Ease::OutQuad, 1, LoopType::Restart, 1},
                                           Case{"Restart", Ease::InOutCubic, 4, LoopType::Restart, 1},
                                           Case{"Yoyo", Ease::OutBack, 5, LoopType::Yoyo, 1.5f},
                                           Case{"ForEver", Ease::OutBounce, -1, LoopType::Yoyo, 0.5f},
                                           Case{"Frozen", Ease::Linear, 1, LoopType::Restart, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A lane of many tweens with every ease, in runs of one ease and alone, mixing field writes and
// setters, forward and yoyo passes, scaled and unscaled clocks and time scales: each tween writes
// what the same tween on the general path writes, frame after frame.
TEST(TweenLaneMix, EveryTweenOfAMixedLaneWritesWhatTheGeneralPathWrites) {
    constexpr int kTweens = 160;
    std::vector<float> general(kTweens, 0.0f), laned(kTweens, 0.0f);
    TweenManager a, b;
    std::vector<std::shared_ptr<FloatTween>> generalTweens, lanedTweens;
    for (int i = 0; i < kTweens; ++i) {
        // Runs of 1, 2 and 3 tweens with one ease, walking through the whole set.
        auto ease = static_cast<Ease>(static_cast<int>(kFirstEase) + (i / (1 + i % 3)) % static_cast<int>(kLastEase));
        float duration = 0.3f + 0.05f * static_cast<float>(i % 7);
        float end = static_cast<float>(i % 5) - 2.0f;
        auto configure = [&](FloatTween& t) {
            t.SetEase(ease).SetLoops(i % 4 == 0 ? 3 : 1, i % 8 == 0 ? LoopType::Yoyo : LoopType::Restart);
            if (i % 6 == 0) t.SetClock(TweenClock::Unscaled);
            if (i % 9 == 0) t.SetTimeScale(1.7f);
        };
        float* g = &general[static_cast<size_t>(i)];
        auto gt = std::make_shared<FloatTween>([g] { return *g; }, [g](float v) { *g = v; }, end, duration);
        configure(*gt);
        gt->OnUpdate([] {});
        a.Add(gt);
        generalTweens.push_back(gt);
        float* l = &laned[static_cast<size_t>(i)];
        std::shared_ptr<FloatTween> lt =
            i % 3 == 0 ? std::make_shared<FloatTween>([l] { return *l; }, [l](float v) { *l = v; }, end, duration)
                       : std::make_shared<FloatTween>([l] { return *l; }, ValueWriter<float>::Into(l), end, duration);
        configure(*lt);
        b.Add(lt);
        lanedTweens.push_back(lt);
    }
    for (int frame = 0; frame < 150; ++frame) {
        float dt = (frame % 4 + 1) / 60.0f;
        a.Update(dt, dt * 0.5f);
        b.Update(dt, dt * 0.5f);
        for (int i = 0; i < kTweens; ++i) {
            auto k = static_cast<size_t>(i);
            ASSERT_EQ(general[k], laned[k]) << "tween " << i << ", frame " << frame;
            ASSERT_EQ(generalTweens[k]->elapsed(), lanedTweens[k]->elapsed()) << "tween " << i << ", frame " << frame;
        }
    }
    for (const auto& t : lanedTweens) EXPECT_FALSE(t->IsActive());
}

class TweenLaneTest : public vtest::EngineTest {};

// The handle of a tween in a lane: its state reads through, settings take it out and it goes on
// from where it was, kills and the manager's queries find it.
TEST_F(TweenLaneTest, TheHandleKeepsWorkingWhileTheTweenIsInALane) {
    float value = 0;
    auto t = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    t->SetEase(Ease::Linear);
    Frames(3, 0.1f);  // started on the first, in the lane since
    EXPECT_NEAR(t->elapsed(), 0.3, 1e-6);
    EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);

    t->SetTimeScale(2);  // out of the lane, on with the new scale, back in later
    Frames(2, 0.1f);
    EXPECT_NEAR(t->elapsed(), 0.7, 1e-6);
    EXPECT_FLOAT_EQ(value, 0.7f);

    EXPECT_EQ(TweenManager::Instance().TweensOf(nullptr).size(), 0u);
    t->Kill();
    Frames(2, 0.1f);
    EXPECT_FLOAT_EQ(value, 0.7f);  // stopped where it was
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// A field written straight from the lane, on an object the tween is tied to: killing by object
// finds it, and destroying the object ends it without another write.
TEST_F(TweenLaneTest, AFieldTweenTiedToAnObjectEndsWithIt) {
    struct Cell {
        float value = 0;
    };
    Cell cell;
    GameObject* owner = GameObject::Create("owner");
    auto t = Tweens::To(&cell, &Cell::value, 1.0f, 1.0f);
    t->SetEase(Ease::Linear).SetTarget(owner);
    auto u = Tweens::To(&cell, &Cell::value, 1.0f, 1.0f);
    Frames(2, 0.1f);
    EXPECT_TRUE(Tweens::IsTweening(owner));
    EXPECT_EQ(TweenManager::Instance().TweensOf(owner).size(), 1u);
    u->Kill();
    EXPECT_EQ(Tweens::ActiveCount(), 1);

    Object::Destroy(owner);
    Frames(1, 0.1f);  // destroyed at the end of this frame
    float last = cell.value;
    Frames(2, 0.1f);
    EXPECT_EQ(cell.value, last);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// A setter that throws in a lane ends its own tween only; the error is logged.
TEST_F(TweenLaneTest, AThrowingSetterEndsItsOwnTweenOnly) {
    float good = 0;
    int calls = 0;
    auto bad = Tweens::To([] { return 0.0f; },
                          [&](float) {
                              if (++calls == 3) throw std::runtime_error("setter failed");
                          },
                          1.0f, 1.0f);
    auto fine = Tweens::To([&] { return good; }, [&](float v) { good = v; }, 1.0f, 1.0f);
    fine->SetEase(Ease::Linear);
    Frames(5, 0.1f);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(bad->IsActive());
    EXPECT_FLOAT_EQ(good, 0.5f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

// Completion from a lane: the frame that ends the pass fires the callback once, and a tween
// started there plays from the next frame.
TEST_F(TweenLaneTest, APassEndingInALaneCompletesOnTheGeneralPath) {
    float a = 0, b = 0;
    std::shared_ptr<FloatTween> next;
    auto t = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.5f);
    int completions = 0;
    t->SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
        next = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.5f);
        next->SetEase(Ease::Linear);
    });
    Frames(5, 0.1f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->IsStarted());
    Frames(2, 0.1f);
    EXPECT_FLOAT_EQ(b, 0.4f);  // two frames of 0.1 s out of 0.5 s
}

// Handles may outlive their engine and its manager: they read as before and do nothing.
TEST_F(TweenLaneTest, AHandleOutlivesItsManager) {
    struct Cell {
        float value = 0;
    };
    Cell cell;
    auto t = Tweens::To(&cell, &Cell::value, 1.0f, 1.0f);
    Frames(3, 0.1f);
    double played = t->elapsed();
    engine_.reset();
    EXPECT_EQ(t->elapsed(), played);
    t->SetEase(Ease::Linear);
    t->Kill();
    EXPECT_FALSE(t->IsActive());
    engine_ = std::make_unique<Engine>(Settings());
}

}  // namespace
