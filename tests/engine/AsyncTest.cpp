// Tasks and routines: eager start, resumption on the frame loop, exceptions both observed and
// unobserved, and routines that end with their behaviour and release what they hold.
#include <gtest/gtest.h>

#include "engine/async/AsyncOperation.h"
#include "engine/async/Awaiters.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Coroutines are started here and then driven by hand: Frames advances the engine, and between
// calls the tests compare the trace, flag or counter a coroutine has written. Free tasks write
// through references into the test's own locals, so those must outlive the coroutine. The fixture
// gathers main-thread log messages of type Exception, which tells a failure caught by an awaiting
// task from one that only reached the log. Runner and Guard do the same for routines owned by a
// behaviour, counting the destruction of what a routine holds.
class Async : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::AddMainThreadHook([this](const std::string& msg, const std::string&, LogType type) {
            if (type == LogType::Exception) exceptions.push_back(msg);
        });
    }
    std::vector<std::string> exceptions;
};

Task<int> Twice(int v, std::vector<std::string>& trace) {
    trace.push_back("started");
    // Everything above this wait runs inside the call to Twice itself, so "started" is in the
    // trace before the caller gets the task.
    co_await NextFrame();
    trace.push_back("resumed");
    co_return v * 2;
}

TEST_F(Async, TaskStartsAtOnceAndResumesNextFrame) {
    std::vector<std::string> trace;
    auto t = Twice(21, trace);
    EXPECT_EQ(trace, std::vector<std::string>{"started"});
    EXPECT_FALSE(t.IsCompleted());
    Frames(1);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 42);
}

// Coroutines take what they use as parameters: a lambda's captures live in the closure,
// which is gone once the call expression ends.
Task<int> FailNextFrame(std::string message) {
    co_await NextFrame();
    throw std::runtime_error(message);
}

Task<> CatchFailure(std::string& caught) {
    try {
        // The exception thrown in the inner task comes out of this co_await, inside the try block,
        // one frame after the call.
        co_await FailNextFrame("boom");
    } catch (const std::exception& e) {
        caught = e.what();
    }
}

TEST_F(Async, ExceptionTravelsToTheAwaitingTask) {
    std::string caught;
    auto outer = CatchFailure(caught);
    // The inner task throws in the first frame; the second leaves room for the outer one to
    // finish.
    Frames(2);
    EXPECT_EQ(caught, "boom");
    EXPECT_TRUE(outer.IsCompleted());
    // The catch in CatchFailure observed the failure, so nothing may reach the log.
    EXPECT_TRUE(exceptions.empty());
}

TEST_F(Async, UnobservedExceptionIsLoggedAsException) {
    FailNextFrame("nobody listens");  // dropped at once: keeps running detached
    EXPECT_TRUE(exceptions.empty());
    Frames(1);
    EXPECT_EQ(exceptions, std::vector<std::string>{"nobody listens"});
}

Task<> WaitGame(double seconds, double& doneAt) {
    co_await WaitForSeconds(seconds);
    // Both waits record unscaled time, so their ends can be compared on one clock.
    doneAt = Time::unscaledTime();
}

Task<> WaitReal(double seconds, double& doneAt) {
    co_await WaitForSecondsRealtime(seconds);
    doneAt = Time::unscaledTime();
}

TEST_F(Async, DelaysFollowTheirClocks) {
    double gameDone = -1, realDone = -1;
    Time::set_timeScale(0.5f);
    auto game = WaitGame(0.5, gameDone);
    auto real = WaitReal(0.5, realDone);
    // Each frame is 0.125 s real and 0.0625 s game time. The real wait ends after 4 frames (0.5
    // s), the game wait after 8 (1.0 s). These steps are exact in binary, so the sums carry no
    // rounding error.
    Frames(12, 0.125f);
    EXPECT_DOUBLE_EQ(realDone, 0.5);
    EXPECT_DOUBLE_EQ(gameDone, 1.0);  // half speed: twice the real time
}

Task<> WaitThenAwait(bool& flag, std::shared_ptr<AsyncOperation> op, std::vector<std::string>& trace) {
    co_await WaitUntil([&flag] { return flag; });
    trace.push_back("condition");
    // The shared pointer was passed by value, so the coroutine itself keeps the operation alive
    // while it waits.
    co_await op;
    trace.push_back("operation");
}

TEST_F(Async, WaitUntilAndOperationsResumeTheTask) {
    bool flag = false;
    auto op = std::make_shared<AsyncOperation>();
    std::vector<std::string> trace;
    auto t = WaitThenAwait(flag, op, trace);
    Frames(3);
    EXPECT_TRUE(trace.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(trace, std::vector<std::string>{"condition"});
    op->Complete();
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"condition", "operation"}));
}

// Counts its own destruction, which shows when a coroutine's locals are released. The counter it
// points to must outlive it.
struct Guard {
    int* released;
    ~Guard() { ++*released; }
};

struct Runner : Behaviour {
    int ticks = 0;
    int released = 0;
    Routine Tick() {
        // The loop below never ends, so this guard is released only when the suspended coroutine
        // is destroyed from outside.
        Guard g{&released};
        for (;;) {
            ++ticks;
            co_await WaitForNextFrame();
        }
    }
    Routine Once() {
        Guard g{&released};
        co_await WaitForSeconds(0.05);
    }
};

TEST_F(Async, RoutineEndsWithItsBehaviourAndReleasesWhatItHeld) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Tick());
    EXPECT_EQ(r->ticks, 1);  // ran at once up to its first wait
    Frames(3);
    // One tick came from the start and one from each of the three frames.
    EXPECT_EQ(r->ticks, 4);
    int* released = &r->released;
    int before = *released;
    EXPECT_EQ(before, 0);
    // Deactivating the object ends its routines.
    r->gameObject()->SetActive(false);
    // Deactivating does not destroy the component, so its counter can still be read here.
    EXPECT_EQ(r->released, 1);
    EXPECT_EQ(r->RunningCoroutineCount(), 0u);
}

TEST_F(Async, StoppedAndFinishedRoutinesAreReleased) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    auto h = r->StartCoroutine(r->Tick());
    r->StartCoroutine(r->Once());
    EXPECT_TRUE(h.running());
    r->StopCoroutine(h);
    EXPECT_FALSE(h.running());
    // Stopping releases the locals within the call, without waiting for a frame.
    EXPECT_EQ(r->released, 1);
    Frames(5);
    // Tick gave the first release. The second relies on five default frames covering the 0.05 s
    // wait.
    EXPECT_EQ(r->released, 2);  // Once finished
    EXPECT_EQ(r->RunningCoroutineCount(), 0u);
    // Destroying the behaviour mid-wait runs the destructors too.
    r->StartCoroutine(r->Tick());
    Ref<Runner> ref(r);
    Object::Destroy(r->gameObject());
    Frames(1);
    // The counter died with the component, so only the reference can be checked here.
    EXPECT_FALSE(ref);
}

TEST_F(Async, RoutineExceptionEndsItAndIsLogged) {
    struct Thrower : Behaviour {
        Routine Go() {
            co_await NextFrame();
            throw std::runtime_error("routine failed");
        }
    };
    auto* t = GameObject::Create("t")->AddComponent<Thrower>();
    t->StartCoroutine(t->Go());
    Frames(2);
    EXPECT_EQ(exceptions, std::vector<std::string>{"routine failed"});
    EXPECT_EQ(t->RunningCoroutineCount(), 0u);
}

// A routine that ends itself: it runs on to its next wait (its locals stay alive meanwhile)
// and its frame is destroyed there, not under its feet.
enum class SelfStop { Deactivate, StopAll, StopOwn, DestroyImmediate };

struct SelfStopper : Behaviour {
    RoutineHandle own;
    struct Seen {
        int released = 0;
        bool localAliveAfterStop = false;
        int resumedAfterStop = 0;
    };
    Routine Run(SelfStop how, Seen& seen) {
        Guard g{&seen.released};
        co_await NextFrame();
        std::string local = "still here after the stop";
        switch (how) {
            case SelfStop::Deactivate: gameObject()->SetActive(false); break;
            case SelfStop::StopAll: StopAllCoroutines(); break;
            case SelfStop::StopOwn: StopCoroutine(own); break;
            case SelfStop::DestroyImmediate: Object::DestroyImmediate(gameObject()); break;
        }
        seen.localAliveAfterStop = seen.released == 0 && local == "still here after the stop";
        co_await NextFrame();
        ++seen.resumedAfterStop;
    }
};

class RoutineStoppingItself : public Async, public ::testing::WithParamInterface<SelfStop> {};

TEST_P(RoutineStoppingItself, EndsAtItsNextWait) {
    SelfStopper::Seen seen;
    auto* s = GameObject::Create("s")->AddComponent<SelfStopper>();
    s->own = s->StartCoroutine(s->Run(GetParam(), seen));
    Ref<SelfStopper> ref(s);
    Frames(1);
    EXPECT_TRUE(seen.localAliveAfterStop);
    EXPECT_EQ(seen.released, 1);  // destroyed at the wait that followed the stop
    if (ref) {
        EXPECT_EQ(s->RunningCoroutineCount(), 0u);
        EXPECT_FALSE(s->own.running());
    }
    Frames(2);
    EXPECT_EQ(seen.resumedAfterStop, 0);
    EXPECT_EQ(seen.released, 1);
    EXPECT_TRUE(exceptions.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineStoppingItself,
                         ::testing::Values(SelfStop::Deactivate, SelfStop::StopAll, SelfStop::StopOwn,
                                           SelfStop::DestroyImmediate));

// Cancellation: a task checks its token at every await and ends with TaskCancelled there; what
// follows the await never runs, and its locals are released.
Task<int> CountFrames(CancellationToken /*checked at every await*/, int& frames, int& released) {
    Guard g{&released};
    for (;;) {
        co_await NextFrame();
        ++frames;
    }
}

Task<std::string> AwaitCancellable(Task<int>& inner) {
    try {
        co_await inner;
    } catch (const TaskCancelled& e) {
        co_return e.what();
    }
    co_return "finished";
}

TEST_F(Async, ACancelledTaskEndsAtItsAwaitAndItsAwaiterHearsWhy) {
    CancellationSource source;
    int frames = 0, released = 0;
    auto counting = CountFrames(source.Token(), frames, released);
    auto awaiting = AwaitCancellable(counting);
    Frames(2);
    EXPECT_EQ(frames, 2);
    source.Cancel();
    Frames(1);
    EXPECT_EQ(frames, 2);  // resumed, but the await threw instead of going on
    EXPECT_EQ(released, 1);
    ASSERT_TRUE(awaiting.IsCompleted());
    EXPECT_EQ(awaiting.Result(), "cancelled");
    EXPECT_THROW(counting.Result(), TaskCancelled);
    // Cancelled before it starts waiting: the first await throws at once.
    int later = 0;
    auto late = CountFrames(source.Token(), later, released);
    EXPECT_TRUE(late.IsFaulted());
    EXPECT_EQ(released, 2);
    EXPECT_TRUE(exceptions.empty());
}

// A service whose member tasks must not outlive it.
struct Ticker : Cancellable {
    std::vector<int> seen;
    Task<> Tick(int times) {
        for (int i = 0; i < times; ++i) {
            co_await NextFrame();
            seen.push_back(i);  // would touch a freed object after the reset
        }
    }
};

TEST_F(Async, MemberTasksOfACancellableEndWithTheirObject) {
    auto ticker = std::make_unique<Ticker>();
    ticker->Tick(10);  // dropped at once: runs detached
    auto held = ticker->Tick(10);
    Frames(2);
    EXPECT_EQ(ticker->seen.size(), 4u);
    ticker.reset();
    Frames(3);  // under AddressSanitizer this fails if a task resumed into the freed object
    EXPECT_TRUE(held.IsCompleted());
    EXPECT_THROW(held.Result(), TaskCancelled);
    EXPECT_TRUE(exceptions.empty());  // the detached one ended quietly
}

// Each engine keeps its own detached tasks: a second engine that stops (a test's, the
// inspector's) destroys only its own and leaves the first engine's running.
TEST_F(Async, AnotherEnginesShutdownLeavesThisEnginesTasksAlone) {
    double done = -1, never = -1;
    WaitGame(0.05, done);  // detached, in this engine
    {
        Engine other(Settings());
        WaitGame(100, never);  // detached, in the other engine
        EXPECT_EQ(other.scheduler().DetachedCount(), 1u);
    }
    EXPECT_EQ(engine_->scheduler().DetachedCount(), 1u);
    Frames(10);
    EXPECT_GT(done, 0);
    EXPECT_EQ(never, -1);
    EXPECT_EQ(engine_->scheduler().DetachedCount(), 0u);
}

// The suspended tasks keep a reference to this after the test body has returned, so it cannot be a
// local.
double pendingDone = 0;
TEST_F(Async, PendingTasksAreFreedWhenTheEngineStops) {
    // Under the leak checker this fails if a suspended detached frame is leaked.
    WaitGame(100, pendingDone);
    WaitReal(100, pendingDone);
    Frames(1);
}

}  // namespace
