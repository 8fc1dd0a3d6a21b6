/*
 * Runs queues of steps on an engine whose clock moves when a test calls Frames, and checks which
 * steps ran and when. A step is handed a continuation, and calling it starts the next step;
 * QueueStart begins with the first one. Once the last step has continued, the queue is finished
 * and its actionList is empty. Steps without a wait run inside QueueStart itself, while anything
 * after a delay needs frames to pass.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "util/ActionQueue.h"
#include "UtilFixture.h"

using FPS::Scripts::Utils::ActionQueue;

namespace {

class ActionQueueTest : public utiltest::UtilEngineTest {
protected:
    // A step that records its name and the real time, then continues at once.
    ActionQueue::Step Record(const std::string& name) {
        return [this, name](ActionQueue::Continuation next) {
            calls.push_back(name);
            at.push_back(engine::Engine::Current().RealtimeSinceStartup());
            next();
        };
    }
    // Names of the steps in the order they started.
    std::vector<std::string> calls;
    // Filled by Record alone, so at[i] belongs to calls[i] just in tests where Record makes all
    // the entries.
    std::vector<double> at;
};

TEST_F(ActionQueueTest, EmptyQueueFinishesAtOnce) {
    ActionQueue q;
    EXPECT_TRUE(q.IsFinished());
    q.QueueStart();
    EXPECT_TRUE(q.IsFinished());
    EXPECT_TRUE(q.actionList.empty());
}

TEST_F(ActionQueueTest, DelayWaitsOnTheRealClockEvenWhenTheGameStands) {
    ActionQueue q;
    q.AddAction(Record("A"));
    q.AddDelay(0.5f);
    q.AddAction(Record("B"));
    // Stops game time. Frames still moves the real clock, which is the one a delay reads.
    engine::Time::set_timeScale(0);
    q.QueueStart();
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
    EXPECT_FALSE(q.IsFinished());
    // Four frames make 0.4 s, short of the 0.5 s delay; the fifth reaches it.
    Frames(4, 0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
    Frames(1, 0.1f);
    ASSERT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_NEAR(at[1] - at[0], 0.5, 1e-6);
    EXPECT_TRUE(q.IsFinished());
    EXPECT_TRUE(q.actionList.empty());
    q.QueueStart();  // one-shot: nothing left to run
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ActionQueueTest, StepDecidesWhenTheNextOneStarts) {
    ActionQueue q;
    ActionQueue::Continuation held;
    q.AddAction([&](ActionQueue::Continuation next) {
        calls.push_back("wait");
        // Keeps the continuation instead of calling it, so the queue stands at index 0 until the
        // test calls held.
        held = next;
    });
    q.AddAction(Record("after"));
    q.QueueStart();
    EXPECT_EQ(calls, std::vector<std::string>{"wait"});
    EXPECT_EQ(q.actionIndex, 0);
    held();
    EXPECT_EQ(calls, (std::vector<std::string>{"wait", "after"}));
    EXPECT_TRUE(q.actionList.empty());
}

TEST_F(ActionQueueTest, ContinuingTwiceSkipsAStep) {
    // The second continuation moves on past the next step while that one is still waiting.
    ActionQueue q;
    std::vector<ActionQueue::Continuation> held;
    auto waiting = [&](const std::string& name) {
        // The name is captured by value because the parameter of waiting is gone by the time the
        // step runs.
        return [&, name](ActionQueue::Continuation next) {
            calls.push_back(name);
            held.push_back(next);
        };
    };
    // The first next moves the index from 0 to 1 and starts "second", the other moves it to 2 and
    // starts "third". A continuation advances the queue's shared index, whichever step it was
    // given to.
    q.AddAction([&](ActionQueue::Continuation next) {
        calls.push_back("twice");
        next();
        next();
    });
    q.AddAction(waiting("second"));
    q.AddAction(waiting("third"));
    q.AddAction(Record("fourth"));
    q.QueueStart();
    EXPECT_EQ(calls, (std::vector<std::string>{"twice", "second", "third"}));
    EXPECT_EQ(q.actionIndex, 2);
    held[0]();  // the second step finishes: the fourth starts while the third still waits
    EXPECT_EQ(calls, (std::vector<std::string>{"twice", "second", "third", "fourth"}));
    // "fourth" was last and continued, so the queue ends although "third" has not.
    EXPECT_TRUE(q.actionList.empty());
}

TEST_F(ActionQueueTest, StepsAddedWhileRunningRunInTheirTurn) {
    ActionQueue q;
    q.AddAction([&](ActionQueue::Continuation next) {
        calls.push_back("first");
        // Added before next is called. At that moment the running step is the last one, and
        // continuing first would finish the queue.
        q.AddAction(Record("added"));
        next();
    });
    q.QueueStart();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(ActionQueueTest, LongChainOfImmediateStepsDoesNotNest) {
    ActionQueue q;
    int runs = 0;
    // Enough steps to exhaust the stack if each one ran inside the previous one's continuation.
    for (int i = 0; i < 200000; ++i) q.AddAction([&](ActionQueue::Continuation next) {
        ++runs;
        next();
    });
    q.QueueStart();
    EXPECT_EQ(runs, 200000);
    EXPECT_TRUE(q.IsFinished());
}

TEST_F(ActionQueueTest, FailureAfterADelayIsLoggedAndStopsTheQueue) {
    ActionQueue q;
    q.AddDelay(0.2f);
    q.AddAction([](ActionQueue::Continuation) { throw std::runtime_error("step after the wait failed"); });
    q.AddAction(Record("never"));
    q.QueueStart();
    // The exception arises in a frame, not in QueueStart, so it reaches the log and not the test.
    Frames(5, 0.1f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Logged("step after the wait failed", engine::LogType::Exception));
    EXPECT_FALSE(q.IsFinished());
}

TEST_F(ActionQueueTest, QueueGoneBeforeItsDelayEndsIsHarmless) {
    auto q = std::make_unique<ActionQueue>();
    q->AddDelay(0.1f);
    q->AddAction(Record("never"));
    q->QueueStart();
    // The delay is still pending here, and its end must not touch the destroyed queue.
    q.reset();
    Frames(3, 0.1f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ActionQueueTest, RestartIgnoresTheEarlierRunsContinuations) {
    ActionQueue q;
    ActionQueue::Continuation first;
    q.AddAction([&](ActionQueue::Continuation next) {
        calls.push_back("step0");
        // Holds on to the first run's continuation; the second start runs this step again with a
        // new one.
        if (!first) first = next;
    });
    q.AddAction(Record("step1"));
    q.QueueStart();
    q.QueueStart();
    first();  // from the first start: ignored
    EXPECT_EQ(calls, (std::vector<std::string>{"step0", "step0"}));
    // The second run is still waiting in its own first step.
    EXPECT_EQ(q.actionIndex, 0);
}

TEST_F(ActionQueueTest, NegativeDelayContinuesInTheNextFrame) {
    ActionQueue q;
    q.AddDelay(-1);
    q.AddAction(Record("B"));
    q.QueueStart();
    // Even a delay below zero does not continue within QueueStart.
    EXPECT_TRUE(calls.empty());
    Frames(1, 0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"B"});
}

}  // namespace
