// Value tweens and the manager: easing, loops, clocks and time scales, callbacks, killing,
// targets that go away, the frame slot, and the shortcuts for transforms and widgets.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/resources/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Steps an engine frame by frame and checks the numbers tweens write, the callbacks they fire and
// when they leave the active count. Most fixture tests build a tween, configure it through chained
// setters, advance it with Frames(count, seconds) and then compare values. Tweens from the
// fixture's helper read and write the shared member value, and their setter also appends to
// written, so a test can see both the latest value and how often it was set. Many getters and
// setters capture test locals by reference, so frames must be stepped while those locals still
// exist.
class TweenTest : public vtest::EngineTest {
protected:
    float value = 0;
    std::vector<float> written;

    // Each tween made here drives the same value, so a test that starts a second one first ends
    // the other; otherwise both would write in the same frame. No ease is set, which leaves the
    // default unless the test chooses one.
    std::shared_ptr<FloatTween> ValueTo(float end, float duration) {
        return Tweens::To([this] { return value; },
                          [this](float v) {
                              value = v;
                              written.push_back(v);
                          },
                          end, duration);
    }
};

TEST_F(TweenTest, FloatTweenUsesTheDefaultEaseAndLandsExactlyOnItsEnd) {
    value = 2;
    int completions = 0;
    auto t = ValueTo(12, 1.0f);
    t->OnComplete([&] { ++completions; });
    EXPECT_EQ(t->ease(), Ease::OutQuad);
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 2 + 10 * 0.75f);  // OutQuad at half time
    Frames(2, 0.25f);
    // An exact comparison on purpose: the last write must be the end value itself, not 2 + 10 * t
    // with rounding left in it.
    EXPECT_EQ(value, 12.0f);
    EXPECT_TRUE(t->IsComplete());
    Frames(3, 0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(written.size(), 4u);  // nothing written once complete
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// A float has 24 significant bits, so near 123456789 its neighbours are 8 apart and that number
// would become 123456792. Interpolating in float would therefore miss both values checked below.
TEST_F(TweenTest, IntTweenCountsInWholeNumbersBeyondFloatPrecision) {
    int shown = 0;
    std::vector<int> seen;
    Tweens::To([&] { return shown; },
               [&](int v) {
                   shown = v;
                   seen.push_back(v);
               },
               123456789, 1.0f)
        ->SetEase(Ease::Linear);
    Frames(1, 0.25f);
    EXPECT_EQ(shown, 30864197);  // 30864197.25 rounded
    Frames(3, 0.25f);
    EXPECT_EQ(shown, 123456789);
    // A count shown to a player must not step back, so every written value is at least the one
    // before it.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsAfterOnStart) {
    value = 1;
    auto t = ValueTo(11, 1.0f);
    // Three candidate starts compete: 1 at creation, 2 set afterwards and 3 set by OnStart. Only 3
    // gives 3 + 8 * 0.5 = 7 at half time, so OnStart has to run before the getter is read.
    t->SetEase(Ease::Linear).OnStart([this] { value = 3; });
    value = 2;  // changed after creation: what counts is the value at the start
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(value, 3 + (11 - 3) * 0.5f);
    EXPECT_EQ(t->startValue(), 3.0f);
}

TEST_F(TweenTest, CallbacksFireInOrderStartUpdatesComplete) {
    std::vector<std::string> log;
    auto t = ValueTo(1, 0.5f);
    t->OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); });
    // Frames of 0.2 s put the 0.5 s tween at 0.2, 0.4 and then past its end, so the third frame
    // logs an update followed by complete. The fourth frame must add nothing.
    Frames(4, 0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "update", "complete"}));
}

// A count of 0 or 1 plays a single pass and -1 repeats without end, in which case complete stays
// false.
struct LoopCase {
    int loops;
    LoopType type;
    int frames;
    std::vector<float> expected;  // value after each frame of 0.25 s on a 1 s linear tween;
                                  // a Restart boundary shows the new pass's start
    bool complete;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

// The whole list is compared exactly, which works because quarter steps of a linear 0 to 1 tween
// have exact float values. Another frame length, such as 0.1 s, would need a tolerance.
TEST_P(TweenLoops, PlaysEachPassAsConfigured) {
    const LoopCase& c = GetParam();
    int completions = 0;
    auto t = ValueTo(1, 1.0f);
    t->SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    std::vector<float> perFrame;
    for (int f = 0; f < c.frames; ++f) {
        Frames(1, 0.25f);
        perFrame.push_back(value);
    }
    EXPECT_EQ(perFrame, c.expected);
    EXPECT_EQ(t->IsComplete(), c.complete);
    EXPECT_EQ(completions, c.complete ? 1 : 0);
    if (c.complete) {
        // Zero loops still plays one pass, so the finished count is 1 and not 0.
        EXPECT_EQ(t->completedLoops(), std::max(c.loops, 1));
    }
    // Frames after the end must not fire OnComplete again, and an endless tween must still not
    // have fired it.
    Frames(3, 0.25f);
    EXPECT_EQ(completions, c.complete ? 1 : 0);
}

// With three Restart passes, frame 4 reaches 1.0 s and shows 0, the start of pass two; only the
// last pass shows 1. Yoyo shows 1 at its turn, and with two passes it completes back on 0, its
// start value rather than its end value.
INSTANTIATE_TEST_SUITE_P(
    Counts, TweenLoops,
    ::testing::Values(
        LoopCase{0, LoopType::Restart, 4, {0.25f, 0.5f, 0.75f, 1.0f}, true},
        LoopCase{1, LoopType::Yoyo, 4, {0.25f, 0.5f, 0.75f, 1.0f}, true},
        LoopCase{3, LoopType::Restart, 12, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, true},
        LoopCase{2, LoopType::Yoyo, 8, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}, true},
        LoopCase{-1, LoopType::Yoyo, 10, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f}, false},
        LoopCase{-1, LoopType::Restart, 6, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}, false}));

// The way back runs the eased curve in reverse instead of easing afresh. At 1.25 s the mirrored
// position is 0.75, giving 0.75 squared = 0.5625; a fresh InQuad from 1 down to 0 would give 1 -
// 0.0625 = 0.9375.
TEST_F(TweenTest, YoyoPassesMirrorTheEase) {
    auto t = ValueTo(1, 1.0f);
    t->SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.0625f);
    Frames(4, 0.25f);  // 0.25 s into the way back: the forward pass's point at 0.75
    EXPECT_FLOAT_EQ(value, 0.5625f);
}

TEST_F(TweenTest, TimeScalesAndClocks) {
    float scaled = 0, unscaled = 0, fast = 0;
    // The returned pointer is dropped at once and the tween still plays, so a caller need not hold
    // it to keep the tween running.
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f)->SetEase(Ease::Linear);
    Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        ->SetEase(Ease::Linear)
        .SetClock(TweenClock::Unscaled);
    Tweens::To([&] { return fast; }, [&](float v) { fast = v; }, 1.0f, 1.0f)->SetEase(Ease::Linear).SetTimeScale(2);

    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.25f);
    EXPECT_FLOAT_EQ(fast, 0.5f);

    // A frozen game freezes the game-clock tweens only.
    Time::set_timeScale(0);
    // Frames counts real seconds, so the unscaled tween gains 2 * 0.25 and goes from 0.25 to 0.75
    // while the game clock stands still.
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(fast, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);

    // Slow motion: a scaled tween follows the game clock.
    Time::set_timeScale(0.5f);
    // A quarter of a real second at half speed is 0.125 of game time: 0.25 + 0.125 = 0.375. The
    // unscaled tween takes the full 0.25 and finishes.
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.375f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, ATimeScaleOfOneOverTheGameScaleKeepsRealTimePace) {
    Time::set_timeScale(0.2f);
    auto t = ValueTo(1, 3.0f);
    // The two scales multiply: 0.2 * 5 = 1, so the tween's three seconds pass in three real
    // seconds. The factor is read once here and does not follow a later change of the game's
    // scale.
    t->SetEase(Ease::Linear).SetTimeScale(1.0f / Time::timeScale());
    Frames(12, 0.25f);  // 3 real seconds
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    int completions = 0;
    auto stopped = ValueTo(1, 1.0f);
    stopped->SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Frames(1, 0.25f);
    stopped->Kill();
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    // Inactive and complete are separate states: a plain Kill ends the tween without moving it to
    // its end or calling OnComplete.
    EXPECT_FALSE(stopped->IsActive());
    EXPECT_FALSE(stopped->IsComplete());
    EXPECT_EQ(completions, 0);

    float pulse = 0;
    auto endless = Tweens::To([&] { return pulse; }, [&](float v) { pulse = v; }, 150.0f, 0.5f);
    endless->SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Frames(1, 0.1f);
    endless->Kill(true);  // an endless loop completes at the end of its current pass
    EXPECT_EQ(pulse, 150.0f);
    EXPECT_TRUE(endless->IsComplete());
    EXPECT_EQ(completions, 1);

    // A tween completed before it ever played still starts and lands on its end.
    value = 0;
    // The value is reset to 0 and no frame is stepped, so both the start callback and the jump to
    // 5 must come from Complete itself.
    auto fresh = ValueTo(5, 1.0f);
    bool started = false;
    fresh->OnStart([&] { started = true; });
    fresh->Complete();
    EXPECT_TRUE(started);
    EXPECT_EQ(value, 5.0f);
}

// The transform is the key for these tweens, so a move and a rotation on the same one are killed
// together. Kill returns how many it ended: 2 at first, then 0 since none are left.
TEST_F(TweenTest, KillByTargetTouchesOnlyThatTargetsTweens) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto moveA = Tweens::LocalMove(a->transform(), {1, 0, 0}, 1.0f);
    auto turnA = Tweens::LocalRotate(a->transform(), {0, 90, 0}, 1.0f);
    auto moveB = Tweens::LocalMove(b->transform(), {0, 0, 4}, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(a->transform()));
    Frames(1, 0.25f);
    EXPECT_EQ(Tweens::Kill(a->transform()), 2);
    EXPECT_EQ(Tweens::Kill(a->transform()), 0);
    EXPECT_FALSE(moveA->IsActive());
    EXPECT_FALSE(turnA->IsActive());
    EXPECT_TRUE(moveB->IsActive());
    Vector3 stoppedAt = a->transform()->localPosition();
    Frames(1, 0.25f);
    EXPECT_EQ(a->transform()->localPosition(), stoppedAt);
    // Passing true finishes the tween first, so b jumps from part of the way straight to its end
    // position.
    EXPECT_EQ(Tweens::Kill(b->transform(), true), 1);
    EXPECT_EQ(b->transform()->localPosition(), Vector3(0, 0, 4));
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenQuietly) {
    auto* go = GameObject::Create("mover");
    // Updates and completion share one counter. It reaches 1 on the first frame and 2 on the frame
    // in which Destroy is still pending, and it must stay there: a third call would mean an update
    // or a completion on a destroyed target.
    int calls = 0;
    auto t = Tweens::Move(go->transform(), {0, 10, 0}, 1.0f);
    t->OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    Frames(1, 0.25f);
    EXPECT_EQ(calls, 1);
    Object::Destroy(go);
    Frames(1, 0.25f);  // the object goes at the end of this frame; the tween still plays in it
    Frames(3, 0.25f);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(t->IsComplete());
    EXPECT_TRUE(t->targetDestroyed());
    EXPECT_NO_THROW(t->Kill(true));  // nothing to complete on a gone target
    EXPECT_EQ(calls, 2);

    auto* now = GameObject::Create("gone-at-once");
    auto u = Tweens::LocalMove(now->transform(), {1, 1, 1}, 1.0f);
    // The target goes before the tween has ever played, so one frame must be enough for the
    // manager to notice and drop it without touching the transform.
    Object::DestroyImmediate(now);
    Frames(1, 0.25f);
    EXPECT_FALSE(u->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TweensPlayInTheTweenSlotBetweenUpdateAndLateUpdate) {
    struct Watcher : Behaviour {
        Transform* watched = nullptr;
        std::vector<std::pair<char, float>> seen;
        void Update() override { seen.push_back({'U', watched->localPosition().x}); }
        void LateUpdate() override { seen.push_back({'L', watched->localPosition().x}); }
    };
    auto* go = GameObject::Create("moved");
    auto* w = GameObject::Create("watcher")->AddComponent<Watcher>();
    // Must be set before the first frame, because both hooks dereference it.
    w->watched = go->transform();
    Tweens::LocalMove(go->transform(), {1, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    Frames(2, 0.5f);
    // In frame one Update still sees 0 and LateUpdate sees 0.5, so the tween played between them.
    // Playing before Update would give U 0.5 first; playing after LateUpdate would give L 0.
    EXPECT_EQ(w->seen, (std::vector<std::pair<char, float>>{{'U', 0.0f}, {'L', 0.5f}, {'U', 0.5f}, {'L', 1.0f}}));
}

TEST_F(TweenTest, ATweenStartedFromACallbackBeginsOnTheNextFrame) {
    float second = 0;
    std::shared_ptr<FloatTween> follower;
    ValueTo(1, 0.5f)->OnComplete([&] {
        follower = Tweens::To([&] { return second; }, [&](float v) { second = v; }, 1.0f, 1.0f);
        follower->SetEase(Ease::Linear);
    });
    Frames(2, 0.25f);
    ASSERT_TRUE(follower);
    // The first tween completes in frame two and creates the follower there. Had the follower also
    // played in that frame, it would stand at 0.5 after the next one instead of 0.25.
    EXPECT_FALSE(follower->IsStarted());
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(second, 0.25f);
}

TEST_F(TweenTest, AFailingCallbackEndsItsTweenAndIsLogged) {
    std::vector<std::string> errors;
    Log::AddMainThreadHook([&](const std::string& msg, const std::string&, LogType type) {
        if (type == LogType::Exception) errors.push_back(msg);
    });
    auto bad = ValueTo(1, 1.0f);
    bad->OnUpdate([] { throw std::runtime_error("tween callback broke"); });
    float other = 0;
    Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f)->SetEase(Ease::Linear);
    // The callback throws in the first frame; the second shows that the ended tween is not called
    // again, as just one error is logged. The tween added after it still gets both frames and
    // reaches 0.5.
    Frames(2, 0.25f);
    EXPECT_FALSE(bad->IsActive());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("tween callback broke"), std::string::npos);
    EXPECT_FLOAT_EQ(other, 0.5f);
}

TEST_F(TweenTest, CurveEasingStretchesTheCurveOverTheDuration) {
    auto t = ValueTo(10, 1.0f);
    // The curve's keys run from time 0 to 2 while the tween lasts 1 s. A quarter of the way in,
    // the curve is read at 0.5 and gives 0.25, hence 2.5; reading it in plain seconds would give
    // 1.25.
    t->SetEase(AnimationCurve::Linear(0, 0, 2, 1));
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    ASSERT_NE(t->easeCurve(), nullptr);
    t->SetEase(Ease::InQuad);  // an ease type replaces the curve
    EXPECT_EQ(t->easeCurve(), nullptr);
    // This tween is unfinished and writes the same value as the next one, so it has to end before
    // value is reset.
    t->Kill();

    value = 0;
    written.clear();
    auto flat = ValueTo(4, 1.0f);
    // Linear gives 4 * 0.25 = 1, while falling back to the default OutQuad would give 1.75.
    flat->SetEase(AnimationCurve());  // no keys: linear
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, TransformAndWidgetShortcuts) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->set_position({10, 0, 0});
    auto* child = GameObject::Create("child");
    // With false the child keeps its local position and so sits at the parent's place. Move works
    // in world space: reaching (10, 0, 5) under a parent at x = 10 means a local position of (0,
    // 0, 5).
    child->transform()->SetParent(parent->transform(), false);
    Tweens::Move(child->transform(), {10, 0, 5}, 1.0f);
    auto* turner = GameObject::Create("turner");
    Tweens::LocalRotate(turner->transform(), {0, 90, 0}, 1.0f);

    auto* panel = GameObject::Create("panel", true);
    auto* rect = static_cast<RectTransform*>(panel->transform());
    // The tween below changes only y, so this x of 7 has to survive.
    rect->set_anchoredPosition({7, 0});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->set_alpha(0);
    Tweens::AnchorPosY(rect, 100, 1.0f);
    Tweens::Fade(group, 1, 1.0f)->SetEase(Ease::OutQuint);

    Color tint(0.2f, 0.4f, 0.6f, 1.0f);
    Tweens::ColorAlpha([&] { return tint; }, [&](Color c) { tint = c; }, 0.25f, 1.0f);

    // Each of these tweens lasts 1 s, so four quarter frames end them all and exact end values can
    // be compared whatever their eases.
    Frames(4, 0.25f);
    EXPECT_EQ(child->transform()->position(), Vector3(10, 0, 5));
    EXPECT_EQ(child->transform()->localPosition(), Vector3(0, 0, 5));
    EXPECT_EQ(turner->transform()->localRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(7, 100));
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(tint, Color(0.2f, 0.4f, 0.6f, 0.25f));
}

TEST_F(TweenTest, MaterialAlphaPulsesAndEndsWithTheMaterial) {
    Material overlay("Overlay");
    overlay.SetColor("_Color", Color(0.1f, 0.2f, 0.3f, 1));
    auto pulse = Tweens::ColorAlpha(&overlay, 0, 0.5f);
    pulse->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // Each pass lasts 0.5 s, so alpha is 0.5 after one frame, 0 after two and 0.5 again after
    // three, now on the way up.
    Frames(1, 0.25f);
    EXPECT_EQ(overlay.color(), Color(0.1f, 0.2f, 0.3f, 0.5f));
    Frames(2, 0.25f);  // back up again
    EXPECT_EQ(overlay.color(), Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(pulse->target(), &overlay);
    Object::DestroyImmediate(&overlay);
    Frames(1, 0.25f);
    EXPECT_FALSE(pulse->IsActive());
    // The material is a local variable, so it can still be read after DestroyImmediate. Alpha
    // staying at 0.5 shows that the last frame wrote nothing; a live pulse would have reached 1.
    EXPECT_EQ(overlay.GetColor("_Color").a, 0.5f);
    EXPECT_THROW(Tweens::ColorAlpha(static_cast<Material*>(nullptr), 1, 1), std::invalid_argument);
}

TEST_F(TweenTest, RefusesSettingsThatCannotWork) {
    auto t = ValueTo(1, 1.0f);
    // As -1 means endless, -2 is the first count without a meaning.
    EXPECT_THROW(t->SetLoops(-2), std::invalid_argument);
    EXPECT_THROW(t->SetTimeScale(std::numeric_limits<float>::infinity()), std::invalid_argument);
    EXPECT_THROW(t->SetTimeScale(-1), std::invalid_argument);
    EXPECT_THROW(t->SetEase(static_cast<Ease>(99)), std::invalid_argument);
    EXPECT_THROW(ValueTo(1, -1.0f), std::invalid_argument);
    EXPECT_THROW(Tweens::To(std::function<float()>(), [](float) {}, 1.0f, 1.0f), std::invalid_argument);
    EXPECT_THROW(Tweens::Move(nullptr, {}, 1.0f), std::invalid_argument);
    EXPECT_THROW(Tweens::Fade(nullptr, 1, 1.0f), std::invalid_argument);
}

TEST_F(TweenTest, EachEngineHasItsOwnManager) {
    auto t = ValueTo(1, 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    // The old engine is gone before the new one is built. Assigning directly would construct the
    // second while the first still lived, which is the case of the next test.
    engine_.reset();
    engine_ = std::make_unique<Engine>(Settings());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // The test still holds t, but holding a tween does not play it; only its manager does, and
    // that one is gone.
    Frames(2, 0.25f);
    EXPECT_EQ(value, 0.0f);  // the old engine's tween went with it
    auto u = ValueTo(1, 1.0f);
    u->SetEase(Ease::Linear);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

// Two engines at once (a tool's engine inside a test's): each frame plays only its own tweens.
TEST_F(TweenTest, TwoEnginesAtOnceKeepTheirTweensApart) {
    auto t = ValueTo(1, 1.0f);
    t->SetEase(Ease::Linear);
    float other = 0;
    {
        // While this engine lives, Tweens:: works on its manager; when the block ends, the outer
        // engine is current again and its one tween is still counted.
        Engine inner(Settings());
        EXPECT_EQ(Tweens::ActiveCount(), 0);
        auto u = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
        u->SetEase(Ease::Linear);
        inner.Step(0.5f);
        EXPECT_FLOAT_EQ(other, 0.5f);
        EXPECT_EQ(value, 0.0f);  // the outer engine's tween did not play in the inner frame
    }
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FLOAT_EQ(other, 0.5f);  // the inner engine's tween went with it
}

// Without an engine there is no manager behind Tweens::; a tool makes one of its own and drives it.
TEST(TweenManagerWithoutEngine, IsOneOfItsOwnDrivenByItsUpdate) {
    // The rest depends on no engine being alive, so the test stops here if one is. It uses TEST
    // rather than the fixture for the same reason.
    ASSERT_FALSE(Engine::HasCurrent());
    EXPECT_THROW(TweenManager::Instance(), std::logic_error);
    TweenManager manager;
    float v = 0;
    auto t = manager.Add(std::make_shared<FloatTween>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f));
    t->SetEase(Ease::Linear);
    // Both time arguments are equal, so the outcome does not depend on which of them the tween's
    // clock uses.
    manager.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    manager.Update(0.5f, 0.5f);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(manager.ActiveCount(), 0);
}

}  // namespace
