// Work finished off the main thread reaches the game at frame starts: on a fixed frame with the
// fixed step (the frame waits for slow work), as soon as ready with the wall clock, always in
// issue order.
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/async/Background.h"
#include "engine/async/Task.h"
#include "support/EngineFixture.h"

namespace {

using engine::CompletionTicket;
using namespace std::chrono_literals;

class CompletionsTest : public vtest::EngineTest {
protected:
    std::shared_ptr<CompletionTicket> Issue(std::vector<int>* order, int id) {
        return engine_->completions().Issue(engine_->frameCount, [order, id] { order->push_back(id); });
    }
    // Marks the ticket ready from another thread after `delay`.
    void ReadyLater(std::shared_ptr<CompletionTicket> t, std::chrono::milliseconds delay) {
        threads_.emplace_back([t, delay] {
            std::this_thread::sleep_for(delay);
            t->MarkReady();
        });
    }
    void TearDown() override {
        for (auto& t : threads_) t.join();
        EngineTest::TearDown();
    }
    std::vector<std::thread> threads_;
};

TEST_F(CompletionsTest, FixedStepDeliversOnTheNextFrameInIssueOrderWaitingForSlowWork) {
    std::vector<int> order;
    auto slow = Issue(&order, 1);
    auto fast = Issue(&order, 2);
    ReadyLater(slow, 60ms);
    fast->MarkReady();
    EXPECT_EQ(slow->dueFrame(), engine_->frameCount + 1);
    Frames(1);
    EXPECT_TRUE(slow->delivered());
    EXPECT_TRUE(fast->delivered());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Ready early is not delivered early.
    auto next = Issue(&order, 3);
    next->MarkReady();
    EXPECT_FALSE(next->delivered());
    Frames(1);
    EXPECT_TRUE(next->delivered());
    EXPECT_EQ(engine_->completions().PendingCount(), 0u);
}

TEST_F(CompletionsTest, WallClockHandsOverWhatIsReadyAndWaitsForNothing) {
    engine_->wallClock = true;
    std::vector<int> order;
    auto slow = Issue(&order, 1);
    auto fast = Issue(&order, 2);
    fast->MarkReady();
    Frames(1);
    EXPECT_FALSE(slow->delivered());
    EXPECT_TRUE(fast->delivered());
    slow->MarkReady();
    Frames(1);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(CompletionsTest, AHandOverOfReadyWorkCanBeLimitedAndLeavesTheRestReady) {
    std::vector<int> order;
    std::vector<std::shared_ptr<CompletionTicket>> tickets;
    for (int id = 1; id <= 5; ++id) tickets.push_back(Issue(&order, id));
    for (int i : {0, 2, 3, 4}) tickets[i]->MarkReady();
    auto& gate = engine_->completions();
    EXPECT_EQ(gate.Deliver(engine_->frameCount + 1, false, 2), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    const int frame = engine_->frameCount;  // the tickets' frame
    EXPECT_TRUE(gate.WaitForReady(frame, std::chrono::steady_clock::now()));
    EXPECT_EQ(gate.Deliver(engine_->frameCount + 1, false), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 5}));
    EXPECT_FALSE(gate.WaitForReady(frame, std::chrono::steady_clock::now() + 1ms)) << "ticket 2 is not ready";
    // Work of an earlier frame is not waited for.
    EXPECT_FALSE(gate.WaitForReady(frame + 1, std::chrono::steady_clock::now() + 100s));
    tickets[1]->Withdraw();
    EXPECT_FALSE(gate.WaitForReady(frame, std::chrono::steady_clock::now() + 100s)) << "only a withdrawn ticket is left";
}

TEST_F(CompletionsTest, AWithdrawnTicketIsNeitherWaitedForNorDelivered) {
    std::vector<int> order;
    auto abandoned = Issue(&order, 1);
    abandoned->Withdraw();
    Frames(2);  // would hang if the frame waited for it
    EXPECT_FALSE(abandoned->delivered());
    EXPECT_TRUE(order.empty());
}

engine::Task<int> Twice(std::atomic<int>* ranOnMain, std::thread::id mainThread) {
    int v = co_await engine::InBackground([ranOnMain, mainThread] {
        if (std::this_thread::get_id() == mainThread) ++*ranOnMain;
        std::this_thread::sleep_for(20ms);
        return 21;
    });
    co_return v * 2;
}

engine::Task<void> Throws() {
    co_await engine::InBackground([] { throw std::runtime_error("disk full"); });
}

TEST_F(CompletionsTest, BackgroundWorkResumesItsTaskOnTheNextFrame) {
    std::atomic<int> ranOnMain{0};
    auto task = Twice(&ranOnMain, std::this_thread::get_id());
    auto failing = Throws();
    EXPECT_FALSE(task.IsCompleted());
    Frames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 42);
    EXPECT_EQ(ranOnMain.load(), 0);
    ASSERT_TRUE(failing.IsCompleted());
    EXPECT_THROW(failing.Result(), std::runtime_error);
}


// Three steps in a row, each waiting for quick work on a worker: the request-answer-request
// chain of an update.
engine::Task<int> ThreeSteps() {
    int sum = 0;
    for (int i = 1; i <= 3; ++i) sum += co_await engine::InBackground([i] { return i; });
    co_return sum;
}

TEST_F(CompletionsTest, AChainOfQuickStepsCostsAFrameEachUnlessTheWallClockFrameHasBudget) {
    struct Case {
        const char* name;
        bool wallClock;
        double budget;
        int framesToFinish;  // 0: not finished within three frames' frame starts alone
    };
    // A budget of seconds: the frame waits until each step is ready, so the case is exact.
    const Case cases[] = {
        {"fixed step: one frame per step, on fixed frames", false, 100.0, 4},
        {"wall clock with budget: all within the first frame", true, 100.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_->wallClock = c.wallClock;
        engine_->completionBudget = c.budget;
        // Started inside a frame, as game code starts it: each step is work of that frame.
        engine::Task<int> task;
        engine_->scheduler().Post([&task] { task = ThreeSteps(); });
        for (int f = 1; f < c.framesToFinish; ++f) {
            Frames(1);
            EXPECT_FALSE(task.IsCompleted()) << "after frame " << f;
        }
        Frames(1);
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.Result(), 6);
    }
    // Without a budget nothing is handed over after the frame start: the chain needs a frame
    // start per step at least.
    engine_->wallClock = true;
    engine_->completionBudget = 0;
    auto task = ThreeSteps();
    Frames(1);
    EXPECT_FALSE(task.IsCompleted());
    while (!task.IsCompleted()) Frames(1);
    EXPECT_EQ(task.Result(), 6);
}

TEST_F(CompletionsTest, AWallClockFrameWaitsOnlyForWorkItStartedAndOnlyUntilItsBudgetEnds) {
    engine_->wallClock = true;
    engine_->completionBudget = 0.005;
    std::vector<int> order;
    auto earlier = Issue(&order, 1);  // started before the frames: never waited for
    std::shared_ptr<CompletionTicket> started;
    engine_->scheduler().Post([&] { started = Issue(&order, 2); });
    Frames(3);  // would hang if a frame waited for the work itself
    ASSERT_TRUE(started);
    EXPECT_FALSE(started->delivered());
    EXPECT_FALSE(earlier->delivered());
    started->MarkReady();
    earlier->MarkReady();
    Frames(1);
    EXPECT_TRUE(started->delivered());
    EXPECT_TRUE(earlier->delivered());
}

engine::Task<int> PollUntil(const bool* done, int* polls) {
    engine::NextFrameOr news{[done] { return *done; }};
    while (!*done) {
        ++*polls;
        co_await news;
    }
    co_return engine::CurrentFrame();
}

engine::Task<void> ThreeStepsThenSet(bool* done) {
    for (int i = 0; i < 3; ++i) co_await engine::InBackground([] {});
    *done = true;
}

TEST_F(CompletionsTest, APollLoopGoesOnWhenItsNewsIsInWithTheWallClockAndAtFrameStartsOtherwise) {
    struct Case {
        bool wallClock;
        int frame, polls;
    };
    // The steps start inside frame 1. Fixed step: the news comes in frame 4, after the poll's
    // turn in that frame. Wall clock (with a budget the quick steps fit in): in frame 1, and the
    // poll goes on right then.
    for (const Case c : {Case{false, 5, 5}, Case{true, 1, 2}}) {
        SCOPED_TRACE(c.wallClock ? "wall clock" : "fixed step");
        engine_->wallClock = c.wallClock;
        engine_->completionBudget = 100.0;
        bool done = false;
        int polls = 0;
        const int started = engine_->frameCount;
        auto poll = PollUntil(&done, &polls);
        engine::Task<void> steps;
        engine_->scheduler().Post([&steps, &done] { steps = ThreeStepsThenSet(&done); });
        while (!poll.IsCompleted()) Frames(1);
        EXPECT_EQ(poll.Result() - started, c.frame);
        EXPECT_EQ(polls, c.polls);
    }
}

}  // namespace
