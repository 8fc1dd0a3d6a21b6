// Sequences: when callbacks fire, the order of appended tweens, loops, time scale, killing.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Checks when a sequence runs its callbacks and nested tweens by logging each event with the frame
// it happened on. Note makes the callbacks, and Frames drives the timeline with fixed steps, so
// each expected frame number is the event's time divided by the step, rounded up to a whole frame.
// Sequences are filled and configured before their first frame, because a started one refuses
// additions. The log is shared by everything in a test and is cleared between stages.
class SequenceTest : public vtest::EngineTest {
protected:
    std::vector<std::string> log;
    std::function<void()> Note(std::string what) {
        // The frame number is read when the callback fires, not when it is made. The label is
        // captured by copy because the parameter is gone by then.
        return [this, what] { log.push_back(what + "@" + std::to_string(engine_->frameCount)); };
    }
};

TEST_F(SequenceTest, ACallbackAfterAnIntervalFiresOnTheFrameThatReachesIt) {
    auto s = Tweens::NewSequence();
    s->AppendInterval(0.02f).AppendCallback(Note("fire"));
    EXPECT_FLOAT_EQ(s->length(), 0.02f);
    // One frame reaches 0.0167 s, short of 0.02 s, and the second reaches 0.033 s, hence "fire@2".
    // The later frames show that it fires only once.
    Frames(1, 1.0f / 60);
    EXPECT_TRUE(log.empty());
    Frames(3, 1.0f / 60);
    EXPECT_EQ(log, std::vector<std::string>{"fire@2"});
    EXPECT_TRUE(s->IsComplete());
}

TEST_F(SequenceTest, InsertedCallbacksFireAtTheirTimesInRealTimeUnderSlowMotion) {
    Time::set_timeScale(0.2f);
    auto s = Tweens::NewSequence();
    // The callbacks are added in reverse order of time, so the log shows that time decides the
    // order. The latest one sets the length, 1.5 s.
    s->InsertCallback(1.5f, Note("late")).InsertCallback(0.5f, Note("early")).InsertCallback(0, Note("zero"));
    // The scale of 5 cancels the slow motion: 0.25 real seconds are 0.05 game seconds and 0.25 s
    // on the timeline, which puts 0.5 s on frame 2 and 1.5 s on frame 6.
    s->SetTimeScale(1.0f / Time::timeScale());
    EXPECT_FLOAT_EQ(s->length(), 1.5f);
    Frames(8, 0.25f);  // real seconds
    EXPECT_EQ(log, (std::vector<std::string>{"zero@1", "early@2", "late@6"}));
}

TEST_F(SequenceTest, AppendedTweensPlayOneAfterAnother) {
    float a = 0, b = 0;
    auto first = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f);
    first->SetEase(Ease::Linear);
    auto second = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.5f);
    second->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnStart(Note("second starts"));
    auto s = Tweens::NewSequence();
    // The timeline is first from 0 to 1 s, a gap to 1.5 s, second from 1.5 to 2.5 s (two passes of
    // 0.5 s), then the callback at 2.5 s.
    s->Append(first).AppendInterval(0.5f).Append(second).AppendCallback(Note("done"));
    EXPECT_TRUE(first->IsInSequence());
    EXPECT_FLOAT_EQ(s->length(), 2.5f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);  // the sequence stands for its tweens

    Frames(2, 0.5f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FALSE(second->IsStarted());
    Frames(1, 0.5f);  // 1.5: the second tween's slot begins
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"second starts@3"});
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Frames(1, 0.5f);  // 2.25: on the way back
    EXPECT_FLOAT_EQ(b, 0.5f);
    // This frame goes from 2.25 to 2.75 s, past the end, so the yoyo lands back on 0 and the
    // callback at 2.5 s fires on the sixth frame.
    Frames(1, 0.5f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(log.back(), "done@6");
    EXPECT_TRUE(s->IsComplete());
}

TEST_F(SequenceTest, CallbacksAtOneTimeFireInTheOrderAdded) {
    auto s = Tweens::NewSequence();
    // A callback takes up no time, so the append position stays at 0 and all three share one
    // moment.
    s->AppendCallback(Note("a")).InsertCallback(0, Note("b")).AppendCallback(Note("c"));
    Frames(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "b@1", "c@1"}));
}

TEST_F(SequenceTest, LoopsReplayTheTimeline) {
    auto restart = Tweens::NewSequence();
    restart->AppendInterval(1.0f).InsertCallback(0.25f, Note("r"));
    restart->SetLoops(3, LoopType::Restart);
    Frames(12, 0.25f);
    // A pass of 1 s takes four frames, so the callback at 0.25 s comes on frames 1, 5 and 9.
    EXPECT_EQ(log, (std::vector<std::string>{"r@1", "r@5", "r@9"}));

    log.clear();
    float v = 0;
    auto grow = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 4.0f, 1.0f);
    grow->SetEase(Ease::Linear);
    auto yoyo = Tweens::NewSequence();
    yoyo->Append(grow).InsertCallback(0.5f, Note("y"));
    yoyo->SetLoops(2, LoopType::Yoyo);
    // Frames have already been played above, so the expected numbers are counted from here.
    int start = engine_->frameCount;
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(v, 2.0f);
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(v, 2.0f);  // half way back
    Frames(2, 0.25f);
    EXPECT_EQ(v, 0.0f);
    // The callback fires in both directions: at 0.5 s going out, which is frame 2, and at 1.5 s
    // coming back, which is frame 6.
    EXPECT_EQ(log, (std::vector<std::string>{"y@" + std::to_string(start + 2), "y@" + std::to_string(start + 6)}));

    // A restarting sequence puts its tweens back to their start.
    log.clear();
    float w = 0;
    auto step = Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.0f, 0.5f);
    step->SetEase(Ease::Linear);
    auto again = Tweens::NewSequence();
    again->AppendInterval(0.5f).Append(step);
    again->SetLoops(2);
    Frames(4, 0.25f);
    EXPECT_EQ(w, 0.0f);  // second pass, still in the interval
    Frames(4, 0.25f);
    EXPECT_EQ(w, 1.0f);
}

TEST_F(SequenceTest, KillWithCompletionRunsTheRestKillWithoutStopsIt) {
    float v = 0;
    auto t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    auto s = Tweens::NewSequence();
    s->Append(t).InsertCallback(3, Note("end"));
    Frames(1, 0.25f);
    // Only 0.25 s have been played. Completing puts the tween on its end and fires the callback
    // due at 3 s at once, still on frame 1.
    s->Kill(true);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"end@1"});

    log.clear();
    auto quiet = Tweens::NewSequence();
    quiet->InsertCallback(1, Note("never"));
    quiet->Kill();
    Frames(8, 0.25f);
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, ATweenWhoseTargetIsDestroyedDropsOutQuietly) {
    auto* go = GameObject::Create("gone");
    auto move = Tweens::LocalMove(go->transform(), {1, 0, 0}, 1.0f);
    auto s = Tweens::NewSequence();
    s->Append(move).AppendCallback(Note("after"));
    Frames(1, 0.25f);
    Object::DestroyImmediate(go);
    Frames(4, 0.25f);
    EXPECT_FALSE(move->IsActive());
    // The dead tween keeps its 1 s slot, so the next callback is not pulled forward: it fires at 1
    // s, on frame 4.
    EXPECT_EQ(log, std::vector<std::string>{"after@4"});
}

TEST_F(SequenceTest, RefusesWhatCannotBeScheduled) {
    auto s = Tweens::NewSequence();
    float v = 0;
    auto endless = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    // An endless tween has no finite length, so nothing could be placed after it.
    endless->SetLoops(-1);
    EXPECT_THROW(s->Append(endless), std::invalid_argument);
    EXPECT_THROW(s->Append(nullptr), std::invalid_argument);
    EXPECT_THROW(s->AppendInterval(-1), std::invalid_argument);
    EXPECT_THROW(s->InsertCallback(NAN, [] {}), std::invalid_argument);
    EXPECT_THROW(s->Append(s), std::invalid_argument);

    auto running = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    auto other = Tweens::NewSequence();
    other->AppendInterval(1);
    // This frame starts both running and other. From here on the refusals are about state and
    // throw logic_error, where a bad argument throws invalid_argument.
    Frames(1, 0.1f);
    auto late = Tweens::NewSequence();
    EXPECT_THROW(late->Append(running), std::logic_error);  // already started
    EXPECT_THROW(other->AppendCallback([] {}), std::logic_error);

    auto fresh = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    late->Append(fresh);
    EXPECT_THROW(Tweens::NewSequence()->Append(fresh), std::logic_error);  // belongs to `late` already
}

}  // namespace
