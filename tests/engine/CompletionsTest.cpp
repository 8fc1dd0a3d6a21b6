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

}  // namespace
