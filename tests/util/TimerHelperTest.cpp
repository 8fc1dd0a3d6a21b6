/*
 * Drives TimerHelper through simulated frames and checks what its callbacks receive, in which
 * order and at what game time. A test adds timers, moves the engine on with Frames(count,
 * seconds), and then compares the recorded events or counters. Nothing runs between frames, so a
 * timer fires in the first frame that reaches its due time, not at that time exactly. The helper
 * keeps its free ids and its list of helpers in static members, and many tests look at these to
 * prove that a timer gave back what it took.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "util/TimerHelper.h"
#include "UtilFixture.h"

using Framework::Utilities::TimerHelper;
using Framework::Utilities::TimerLimitError;

namespace {

// What a timer delivered, stamped with the game time of the frame it came in.
struct Event {
    std::string what;  // "tick" or "done"
    // Stays 0 for a completion, which delivers no value.
    float value;       // seconds left for a tick
    float at;          // game seconds
    // Lets whole event lists be compared, with exact float equality. That works because the frame
    // lengths used with them, such as 0.25 and 0.5, add up without rounding.
    bool operator==(const Event&) const = default;
};

// The callbacks made here hold a pointer to the test object and append to events, so the order of
// the list is the order of delivery across ticks and completions.
class TimerHelperTest : public utiltest::UtilEngineTest {
protected:
    std::function<void(float)> Ticks() {
        return [this](float left) { events.push_back({"tick", left, engine::Time::time()}); };
    }
    std::function<void()> Done() {
        return [this] { events.push_back({"done", 0, engine::Time::time()}); };
    }
    std::vector<Event> events;
};

TEST_F(TimerHelperTest, TickingSchedulesDeliverTheTimeLeftAtEachInterval) {
    struct Case {
        float duration, interval;
        std::vector<Event> expected;
    };
    // With 2.5 s left and one tick a second, the ticks report 1.5 and 0.5. The third would go
    // below zero, so it reports 0 and the completion follows in the same frame.
    const std::vector<Case> cases = {
        // 3 s per second: 2, 1, 0 left at 1, 2, 3 s, done with the last tick.
        {3, 1, {{"tick", 2, 1}, {"tick", 1, 2}, {"tick", 0, 3}, {"done", 0, 3}}},
        // 2.5 s every second: the last tick is cut to the end and still falls at 3 s.
        {2.5f, 1, {{"tick", 1.5f, 1}, {"tick", 0.5f, 2}, {"tick", 0, 3}, {"done", 0, 3}}},
        // Not longer than its interval: a one-shot due one interval after creation.
        {1, 2, {{"done", 0, 2}}},
    };
    for (const auto& c : cases) {
        events.clear();
        float start = engine::Time::time();
        TimerHelper::Instance()->AddAnyTimeCallTimer(c.duration, c.interval, Ticks(), Done());
        // Sixteen quarter seconds make 4 s, longer than the longest case, so a surplus tick or a
        // second completion would be recorded too.
        Frames(16, 0.25f);
        std::vector<Event> relative;
        // Game time runs on from case to case, so the start is subtracted to get times relative to
        // the creation of the timer.
        for (auto e : events) relative.push_back({e.what, e.value, e.at - start});
        EXPECT_EQ(relative, c.expected) << "duration " << c.duration << " interval " << c.interval;
        EXPECT_TRUE(TimerHelper::Instance()->handlers().empty());
    }
}

TEST_F(TimerHelperTest, PerSecondTimerTicksTwoOneZero) {
    // Gives the same events as the general call with an interval of 1. The times are compared
    // without subtracting a start, which relies on the game clock standing at 0 here.
    TimerHelper::Instance()->AddPerSecondCallTimer(3, Ticks(), Done());
    Frames(16, 0.25f);
    std::vector<Event> expected = {{"tick", 2, 1}, {"tick", 1, 2}, {"tick", 0, 3}, {"done", 0, 3}};
    EXPECT_EQ(events, expected);
}

TEST_F(TimerHelperTest, LateFrameDeliversEveryMissedTickAndCompletesOnce) {
    TimerHelper::Instance()->AddPerSecondCallTimer(3, Ticks(), Done());
    Frames(1, 0.5f);  // no tick yet
    Frames(1, 9.0f);  // far past the end
    Frames(5, 1.0f);
    // The clock moves once per frame, so all the late events carry 9.5, while their values still
    // count down as if they had come on time. The five frames afterwards add nothing.
    std::vector<Event> expected = {{"tick", 2, 9.5f}, {"tick", 1, 9.5f}, {"tick", 0, 9.5f}, {"done", 0, 9.5f}};
    EXPECT_EQ(events, expected);
}

TEST_F(TimerHelperTest, PartlyLateFrameDeliversOnlyTheTicksDue) {
    TimerHelper::Instance()->AddPerSecondCallTimer(4, Ticks(), Done());
    // Ticks are due at 1, 2, 3 and 4 s, and this frame reaches the first two. The later ones stay
    // at 3 and 4 s; were they counted from the late frame at 2.5 s, the next frame would deliver
    // one tick instead of two.
    Frames(1, 2.5f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].value, 3);
    EXPECT_EQ(events[1].value, 2);
    Frames(1, 1.5f);
    std::vector<Event> expected = {{"tick", 3, 2.5f}, {"tick", 2, 2.5f}, {"tick", 1, 4}, {"tick", 0, 4}, {"done", 0, 4}};
    EXPECT_EQ(events, expected);
}

TEST_F(TimerHelperTest, ShortOrNegativeDurationsCompleteAtOnceWithoutATimer) {
    // 0.0009 s is less than one millisecond, the unit of the helper's clock, and so counts as no
    // time at all.
    for (float d : {0.0f, 0.0009f, -3.0f}) {
        int calls = 0;
        // The callback runs inside the call itself, before any frame, and -1 tells the caller that
        // there is no timer to cancel. No id is used up, as the full list of 30 shows below.
        EXPECT_EQ(TimerHelper::Instance()->AddOneTimeCallTimer(d, [&] { ++calls; }), -1) << d;
        EXPECT_EQ(calls, 1) << d;
    }
    EXPECT_EQ(TimerHelper::Instance()->AddAnyTimeCallTimer(0, 1, Ticks(), nullptr), -1);
    EXPECT_TRUE(TimerHelper::Instance()->handlers().empty());
    EXPECT_EQ(TimerHelper::IdList.size(), 30u);
}

TEST_F(TimerHelperTest, OneShotFiresInTheFirstFrameAtOrAfterItsTime) {
    int calls = 0;
    TimerHelper::Instance()->AddOneTimeCallTimer(1.0f, [&] { ++calls; });
    Frames(3, 0.3f);  // 0.9 s
    EXPECT_EQ(calls, 0);
    // The clock now stands at about 1.2 s, the first frame past the due time of 1 s.
    Frames(1, 0.3f);
    EXPECT_EQ(calls, 1);
    Frames(10, 0.3f);
    EXPECT_EQ(calls, 1);
}

// The free ids form a queue. A number just given back is the last to be used again, so an old id
// kept by a caller does not soon name somebody else's timer.
TEST_F(TimerHelperTest, IdsAreHandedOutFirstInFirstOut) {
    auto* timers = TimerHelper::Instance();
    EXPECT_EQ(timers->AddOneTimeCallTimer(2, nullptr), 1);
    EXPECT_EQ(timers->AddOneTimeCallTimer(2, nullptr), 2);
    timers->Remove(1);
    // Id 1 went to the back: 3 to 30 come first.
    for (int expected = 3; expected <= 30; ++expected) EXPECT_EQ(timers->AddOneTimeCallTimer(2, nullptr), expected);
    // Ids 2 to 30 are all taken by now, so this call succeeds only because id 1 was returned.
    EXPECT_EQ(timers->AddOneTimeCallTimer(2, nullptr), 1);
}

TEST_F(TimerHelperTest, ThirtyFirstTimerIsRefusedAndNothingIsRegistered) {
    auto* timers = TimerHelper::Instance();
    for (int i = 0; i < 30; ++i) timers->AddOneTimeCallTimer(5, nullptr);
    int calls = 0;
    // The refusal comes before anything is stored, so the callback neither runs now nor later.
    // Frame loops draw on the same 30 ids and meet the same limit.
    EXPECT_THROW(timers->AddOneTimeCallTimer(5, [&] { ++calls; }), TimerLimitError);
    EXPECT_THROW(timers->AddFrameLoop(3, [&] { ++calls; }), TimerLimitError);
    EXPECT_EQ(timers->handlers().size(), 30u);
    EXPECT_TRUE(TimerHelper::IdList.empty());
    // A completed timer frees its id for the next one.
    Frames(1, 6.0f);
    EXPECT_EQ(calls, 0);
    // All thirty timers ended in that one frame and returned their ids in order, which puts 1 at
    // the front again.
    EXPECT_EQ(timers->AddOneTimeCallTimer(5, nullptr), 1);
}

TEST_F(TimerHelperTest, RemoveIgnoresUnknownIdsAndRemoveTimerNeedsAnInstance) {
    TimerHelper::RemoveTimer(1);  // no instance yet: nothing happens, nothing is made
    EXPECT_EQ(engine::GameObject::Find(TimerHelper::OBJECT_NAME), nullptr);
    auto* timers = TimerHelper::Instance();
    int calls = 0;
    int id = timers->AddOneTimeCallTimer(1, [&] { ++calls; });
    timers->Remove(17);
    // -1 is what an add call returns when it completes at once, so callers may pass that result on
    // without checking it.
    timers->Remove(-1);
    TimerHelper::RemoveTimer(id);
    Frames(8, 0.25f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(timers->handlers().empty());
}

TEST_F(TimerHelperTest, RemoveAllTimerGivesIdsBackFirstToLast) {
    auto* timers = TimerHelper::Instance();
    for (int i = 0; i < 3; ++i) timers->AddOneTimeCallTimer(1, [] { FAIL() << "cancelled timer ran"; });
    timers->RemoveAllTimer();
    Frames(8, 0.25f);
    ASSERT_EQ(TimerHelper::IdList.size(), 30u);
    // Ids 4 to 30 were never handed out and stay in front; the cancelled ones are queued behind
    // them in the order of their creation.
    EXPECT_EQ(std::vector<int>(TimerHelper::IdList.end() - 3, TimerHelper::IdList.end()), (std::vector<int>{1, 2, 3}));
    // The records of cancelled timers are kept for reuse.
    EXPECT_EQ(timers->poolSize(), 3u);
}

TEST_F(TimerHelperTest, TimersDueTogetherAllRunInTheSameFrame) {
    // Each completion takes its timer out of the list mid-pass; the next one must not be skipped.
    auto* timers = TimerHelper::Instance();
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) timers->AddOneTimeCallTimer(1, [&order, i] { order.push_back(i); });
    Frames(1, 1.0f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(TimerHelperTest, CallbacksMayCancelTimersDuringThePass) {
    auto* timers = TimerHelper::Instance();
    std::vector<std::string> calls;
    // Declared before the timers exist because the callbacks capture the ids by reference and read
    // them only when they run.
    int second = -1;
    int first = timers->AddPerSecondCallTimer(5, [&](float) {
        calls.push_back("first");
        TimerHelper::RemoveTimer(second);  // a later timer, due in this very frame
    }, nullptr);
    second = timers->AddPerSecondCallTimer(5, [&](float) { calls.push_back("second"); }, nullptr);
    int third = timers->AddPerSecondCallTimer(5, [&](float) {
        calls.push_back("third");
        TimerHelper::RemoveTimer(first);  // an earlier one
    }, nullptr);
    (void)third;
    Frames(1, 1.0f);
    // All three are due in this frame. The first removes the second before its turn, and the third
    // then removes the first, which has already ticked. That leaves the third alone for the next
    // frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    Frames(1, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

TEST_F(TimerHelperTest, TimerCancelledInItsOwnTickStopsAndItsRecordIsReusable) {
    auto* timers = TimerHelper::Instance();
    int ticks = 0, completions = 0;
    int id = -1;
    id = timers->AddPerSecondCallTimer(5, [&](float) {
        ++ticks;
        // Cancelling returns the record to the pool while its own tick is still running. The pass
        // must then stop working on that record, because the next line gives it to a different
        // timer.
        timers->Remove(id);
        // The record just pooled is handed out again at once, inside the tick.
        timers->AddOneTimeCallTimer(10, [&] { ++completions; });
    }, [&] { ++completions; });
    Frames(1, 4.0f);  // four ticks were due; the cancelled timer delivers only the first
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(completions, 0);
    ASSERT_EQ(timers->handlers().size(), 1u);
    // The new one-shot was made at 4 s and is due at 14 s, which this frame reaches. The single
    // completion is its own; the cancelled timer's completion never runs.
    Frames(1, 10.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TimerHelperTest, CompletionRunsOnceEvenWhenItCancelsItselfOrFails) {
    auto* timers = TimerHelper::Instance();
    int completions = 0;
    int id = -1;
    id = timers->AddOneTimeCallTimer(1, [&] {
        ++completions;
        // The timer is finishing anyway, so this removal must not return its id a second time. The
        // check for exactly 30 free ids below would show a duplicate.
        TimerHelper::RemoveTimer(id);
    });
    timers->AddOneTimeCallTimer(1, [&] {
        ++completions;
        // The exception does not leave the frame. It ends up in the log, and the timer is still
        // taken off the list and its id freed.
        throw std::runtime_error("completion failed");
    });
    Frames(1, 1.0f);
    Frames(3, 1.0f);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(timers->handlers().empty());
    EXPECT_EQ(TimerHelper::IdList.size(), 30u);
    EXPECT_TRUE(Logged("completion failed", engine::LogType::Exception));
}

TEST_F(TimerHelperTest, TimerMadeInsideACompletionIsKeptWithItsOwnSchedule) {
    auto* timers = TimerHelper::Instance();
    std::vector<float> at;
    timers->AddOneTimeCallTimer(1, [&] {
        at.push_back(engine::Time::time());
        // Made at 1 s and due at 2 s. It would be lost if the helper cleaned up after the
        // completion in a way that also touched timers added during it.
        timers->AddOneTimeCallTimer(1, [&] { at.push_back(engine::Time::time()); });
    });
    Frames(8, 0.5f);
    EXPECT_EQ(at, (std::vector<float>{1, 2}));
}

TEST_F(TimerHelperTest, TicksWithoutUpdateCallbackStillComplete) {
    int completions = 0;
    // A missing tick callback skips the ticks but not the countdown, so the completion still comes
    // at 2 s.
    TimerHelper::Instance()->AddPerSecondCallTimer(2, nullptr, [&] { ++completions; });
    Frames(3, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TimerHelperTest, TickingTimerWithoutAForwardIntervalIsRefused) {
    // With an interval of zero or less the next tick would never move forward and the end would
    // never be reached. The call throws before it takes an id or stores a timer.
    EXPECT_THROW(TimerHelper::Instance()->AddAnyTimeCallTimer(2, 0, Ticks(), Done()), std::invalid_argument);
    EXPECT_THROW(TimerHelper::Instance()->AddAnyTimeCallTimer(2, -1, Ticks(), Done()), std::invalid_argument);
    EXPECT_TRUE(TimerHelper::Instance()->handlers().empty());
    EXPECT_EQ(TimerHelper::IdList.size(), 30u);
}

TEST_F(TimerHelperTest, TimeScaleZeroStopsTheClock) {
    auto* timers = TimerHelper::Instance();
    timers->AddPerSecondCallTimer(2, Ticks(), Done());
    engine::Time::set_timeScale(0);
    Frames(20, 1.0f);
    EXPECT_TRUE(events.empty());
    engine::Time::set_timeScale(0.5f);
    Frames(4, 1.0f);  // two game seconds
    // Four frames at half speed make 2 game seconds: ticks with 1 and 0 left, then the completion.
    // The 20 frames at scale 0 count for nothing.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(TimerHelperTest, FrameLoopCallsBackWithTheKeptArgumentsOnce) {
    auto* timers = TimerHelper::Instance();
    std::vector<std::pair<int, std::string>> calls;
    // The values after the callback are stored with the timer and passed to it when it fires, here
    // three frames later.
    int id = timers->AddFrameLoop(
        3, [&](int n, std::string s) { calls.emplace_back(n, s); }, 7, std::string("seven"));
    EXPECT_GT(id, 0);
    EXPECT_EQ(timers->handlers().front()->args.size(), 2u);
    Frames(2);  // the helper's passes count frames from 1
    EXPECT_TRUE(calls.empty());
    Frames(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(7, std::string("seven")));
    Frames(10);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(timers->handlers().empty());
}

TEST_F(TimerHelperTest, FrameLoopAtOnceOrWithoutCallback) {
    auto* timers = TimerHelper::Instance();
    int calls = 0;
    float got = 0;
    EXPECT_EQ(timers->AddFrameLoop(0, [&] { ++calls; }), -1);
    // Zero or fewer frames means the call happens at once, with its arguments, so got is already 1
    // + 2 + 3 when the function returns.
    EXPECT_EQ(timers->AddFrameLoop(-2, [&](float a, float b, float c) { got = a + b + c; }, 1.0f, 2.0f, 3.0f), -1);
    // With nothing to call there is no reason to wait, so no timer is made although the frame
    // count is positive.
    EXPECT_EQ(timers->AddFrameLoop(5, std::function<void()>{}), -1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, 6.0f);
    EXPECT_TRUE(timers->handlers().empty());
}

TEST_F(TimerHelperTest, FrameLoopCountsFramesNotTime) {
    auto* timers = TimerHelper::Instance();
    Frames(1);  // the helper has started
    int calls = 0;
    // The count starts from the present frame, so the callback comes in the second frame after
    // this one even though game time stands still.
    timers->AddFrameLoop(2, [&] { ++calls; });
    engine::Time::set_timeScale(0);
    Frames(1);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerHelperTest, ServiceSurvivesASceneLoad) {
    auto* timers = TimerHelper::Instance();
    int calls = 0;
    timers->AddOneTimeCallTimer(1, [&] { ++calls; });
    engine::SceneManager::LoadScene(EMPTY_SCENE);
    // One and a half seconds pass after the load, enough for the timer of 1 s, which must have
    // kept its callback and its due time.
    Frames(6, 0.25f);
    EXPECT_EQ(TimerHelper::Instance(), timers);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerHelperTest, DestroyedServiceDropsItsTimersAndIsMadeAfresh) {
    auto* timers = TimerHelper::Instance();
    int calls = 0;
    timers->AddOneTimeCallTimer(1, [&] { ++calls; });
    timers->AddOneTimeCallTimer(1, [&] { ++calls; });
    engine::Object::Destroy(timers->gameObject());
    // The helper's cleanup is checked only after a frame has passed; from then on the old pointer
    // must not be used.
    Frames(1, 0.25f);
    EXPECT_EQ(TimerHelper::timerList.size(), 0u);
    EXPECT_EQ(TimerHelper::IdList.size(), 30u);
    auto* fresh = TimerHelper::Instance();
    // The id list is rebuilt, not just refilled: had ids 1 and 2 been put back at the end, this
    // timer would have received 3.
    EXPECT_EQ(fresh->AddOneTimeCallTimer(1, nullptr), 1);
    Frames(8, 0.25f);
    EXPECT_EQ(calls, 0);
}

TEST_F(TimerHelperTest, HelperTakenOutOfTheListIsNoLongerAdvanced) {
    auto* timers = TimerHelper::Instance();
    int calls = 0;
    timers->AddOneTimeCallTimer(1, [&] { ++calls; });
    // The helper object still exists and still holds its timer, but it gets no more passes once it
    // is out of the list.
    TimerHelper::RemoveTimerMgr(timers);
    Frames(8, 0.25f);
    EXPECT_EQ(calls, 0);
}

TEST_F(TimerHelperTest, ClockIsScaledGameMilliseconds) {
    auto* timers = TimerHelper::Instance();
    Frames(3, 0.5f);
    EXPECT_EQ(timers->currentTime(), 1500);
}

}  // namespace
