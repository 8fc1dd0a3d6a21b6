/*
 * Drives the scheduler frame by frame with chosen time steps and checks when its tasks run.
 * AddTimeTask puts a task in tmpTaskList; the next frame moves it to normalTaskList, where it runs
 * once its destTime is reached and leaves when its count is used up. tidList holds the ids in use.
 * The scheduler lives on a scene object and follows game time, so both a scene load and a time
 * scale of zero affect it. Frame steps are mostly powers of two, which keeps the summed times
 * exact.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "util/GameTaskMgr.h"
#include "UtilFixture.h"

using Framework::Utilities::Task::GameTaskMgr;
using Framework::Utilities::Task::PeTimeEnum;
using Framework::Utilities::Task::PeTimeScheduler;

namespace {

class GameTaskMgrTest : public utiltest::UtilEngineTest {
protected:
    // Makes the scheduler if there is none yet. Tests about its absence read INSTANCE instead,
    // which creates nothing.
    GameTaskMgr* mgr() { return GameTaskMgr::instance(); }
};

TEST_F(GameTaskMgrTest, CountDecidesHowOftenATaskRuns) {
    struct Case {
        int count;
        int expectedRuns;  // over 10.25 game seconds with a one-second delay
    };
    // 41 frames of 0.25 s make 10.25 s, so a one-second task falls due ten times. Counts 0 and 1
    // both mean a single run, and a negative count repeats until the task is deleted.
    for (Case c : std::vector<Case>{{0, 1}, {1, 1}, {2, 2}, {5, 5}, {-1, 10}}) {
        int runs = 0;
        int id = mgr()->AddTimeTask([&] { ++runs; }, 1000, c.count, PeTimeEnum::MILLISECOND);
        Frames(41, 0.25f);
        EXPECT_EQ(runs, c.expectedRuns) << "count " << c.count;
        bool stillThere = mgr()->tidList.count(id) != 0;
        EXPECT_EQ(stillThere, c.count < 0) << "count " << c.count;
        // Matters for the repeating case: its callback refers to this round's runs, so it must be
        // gone before the round ends. The extra frame below carries out the deletion.
        GameTaskMgr::DeleteTask(id);
        Frames(1, 0.25f);
    }
    EXPECT_TRUE(mgr()->normalTaskList.empty());
    EXPECT_TRUE(mgr()->tidList.empty());
}

TEST_F(GameTaskMgrTest, RunsInTheFirstFrameAtOrAfterItsDelay) {
    std::vector<float> at;
    mgr()->AddTimeTask([&] { at.push_back(engine::Time::time()); }, 1, 1, PeTimeEnum::SECOND);
    // The task is due in the fourth frame. Twelve frames end at 3 s, so the zero-delay task added
    // next runs at 3.25 s.
    Frames(12, 0.25f);
    EXPECT_EQ(at, std::vector<float>{1.0f});
    // Zero delay: the next frame, once.
    mgr()->AddTimeTask([&] { at.push_back(engine::Time::time()); }, 0, 0, PeTimeEnum::MILLISECOND);
    Frames(3, 0.25f);
    EXPECT_EQ(at, (std::vector<float>{1.0f, 3.25f}));
}

TEST_F(GameTaskMgrTest, RepeatingTaskRunsEveryIntervalUntilDeleted) {
    std::vector<float> at;
    int id = mgr()->AddTimeTask([&] { at.push_back(engine::Time::time()); }, 60, -1, PeTimeEnum::SECOND);
    Frames(181, 1.0f);
    EXPECT_EQ(at, (std::vector<float>{60, 120, 180}));
    EXPECT_TRUE(GameTaskMgr::DeleteTask(id));
    // Goes on to 301 s, past the runs that would have been due at 240 and 300 s.
    Frames(120, 1.0f);
    EXPECT_EQ(at.size(), 3u);
}

TEST_F(GameTaskMgrTest, TaskThatFellBehindCatchesUpOneRunPerFrame) {
    int runs = 0;
    mgr()->AddTimeTask([&] { ++runs; }, 1000, -1, PeTimeEnum::MILLISECOND);
    // One long frame passes five due times but gives one run. The next due time is counted from
    // the previous one, not from now, so the rest are still owed.
    Frames(1, 5.0f);
    EXPECT_EQ(runs, 1);
    Frames(4, 0.0f);  // the clock stands; the due runs at 2, 3, 4 and 5 s come one per frame
    EXPECT_EQ(runs, 5);
    Frames(3, 0.0f);
    EXPECT_EQ(runs, 5);
}

TEST_F(GameTaskMgrTest, UnitsConvertToMilliseconds) {
    struct Case {
        PeTimeEnum unit;
        float expectedMs;
    };
    for (Case c : std::vector<Case>{{PeTimeEnum::MILLISECOND, 1.5f},
                                    {PeTimeEnum::SECOND, 1500},
                                    {PeTimeEnum::MINUTE, 90000},
                                    {PeTimeEnum::HOUR, 5400000},
                                    {PeTimeEnum::DAY, 129600000}}) {
        mgr()->AddTimeTask(nullptr, 1.5f, 1, c.unit);
        // No frame has passed since the task was added, so it is still the last entry of
        // tmpTaskList.
        const auto& task = *mgr()->tmpTaskList.back();
        EXPECT_EQ(task.delay, c.expectedMs);
        // Converted step by step, 1.5 days are 1.5 * 24 * 60 * 60 * 1000 = 129600000 ms, which a
        // float holds exactly. That is why plain equality works here.
        EXPECT_EQ(task.destTime, c.expectedMs + PeTimeScheduler::Now());
    }
    EXPECT_TRUE(logs.empty());
}

TEST_F(GameTaskMgrTest, UnknownUnitIsLoggedAndTakenAsMilliseconds) {
    int runs = 0;
    // Creates the scheduler before the logs are cleared, so the count below covers AddTimeTask
    // alone.
    mgr();
    logs.clear();
    mgr()->AddTimeTask([&] { ++runs; }, 500, 1, static_cast<PeTimeEnum>(9));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "Add Task TimeUnit Type Error...");
    EXPECT_EQ(logs[0].type, engine::LogType::Log);
    EXPECT_EQ(mgr()->tmpTaskList.back()->delay, 500);
    Frames(1, 0.5f);
    EXPECT_EQ(runs, 1);
}

TEST_F(GameTaskMgrTest, IdsStartAtOneAndWrapToZeroSkippingThoseInUse) {
    EXPECT_EQ(mgr()->AddTimeTask(nullptr, 10, 1, PeTimeEnum::SECOND), 1);
    EXPECT_EQ(mgr()->AddTimeTask(nullptr, 10, 1, PeTimeEnum::SECOND), 2);
    // tid is the id given out last; the next task gets the one after it.
    mgr()->tid = PeTimeScheduler::LAST_ID - 1;
    EXPECT_EQ(mgr()->AddTimeTask(nullptr, 10, 1, PeTimeEnum::SECOND), PeTimeScheduler::LAST_ID);
    EXPECT_EQ(mgr()->AddTimeTask(nullptr, 10, 1, PeTimeEnum::SECOND), 0);
    EXPECT_EQ(mgr()->AddTimeTask(nullptr, 10, 1, PeTimeEnum::SECOND), 3);  // 1 and 2 are taken
    // A finished task's id is free for the wrapped counter again.
    Frames(1, 11.0f);
    // All five tasks came due within the 11 s frame. A task with a null callback finishes like the
    // others.
    EXPECT_TRUE(mgr()->tidList.empty());
    mgr()->tid = PeTimeScheduler::LAST_ID;
    EXPECT_EQ(mgr()->AddTimeTask(nullptr, 10, 1, PeTimeEnum::SECOND), 0);
}

TEST_F(GameTaskMgrTest, DueTasksRunFromTheLastToTheFirst) {
    std::vector<int> order;
    // i is captured by value, since the callbacks run after the loop has ended.
    for (int i = 0; i < 3; ++i) mgr()->AddTimeTask([&order, i] { order.push_back(i); }, 100, 1, PeTimeEnum::MILLISECOND);
    Frames(1, 0.5f);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

TEST_F(GameTaskMgrTest, TaskDeletedInItsOwnCallbackFinishesThatRunAndIsDroppedNextFrame) {
    int runs = 0;
    // Captured by reference: the callback runs in a later frame, by which time the id has been
    // assigned.
    int id = -1;
    id = mgr()->AddTimeTask([&] {
        ++runs;
        EXPECT_TRUE(GameTaskMgr::DeleteTask(id));
        // DeleteTask just notes the request, so the list does not change while the frame's pass is
        // going through it.
        EXPECT_EQ(GameTaskMgr::INSTANCE->normalTaskList.size(), 1u);
    }, 1000, -1, PeTimeEnum::MILLISECOND);
    Frames(1, 1.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(mgr()->tidList.count(id), 1u);  // dropped at the next frame
    // Five seconds would make the task due again, but the deletion is carried out before due tasks
    // are run.
    Frames(1, 5.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(mgr()->normalTaskList.empty());
    EXPECT_EQ(mgr()->tidList.count(id), 0u);
}

TEST_F(GameTaskMgrTest, TaskDeletedInTheFrameItWasAddedNeverRuns) {
    int runs = 0;
    int id = mgr()->AddTimeTask([&] { ++runs; }, 0, 0, PeTimeEnum::MILLISECOND);
    // The task is still in tmpTaskList here and has not been active yet; deleting works in that
    // state too.
    EXPECT_TRUE(GameTaskMgr::DeleteTask(id));
    Frames(3, 0.5f);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(mgr()->tidList.empty());
    // The id left tidList with the task, so it now counts as unknown, just like 12345.
    EXPECT_FALSE(GameTaskMgr::DeleteTask(id));
    EXPECT_FALSE(GameTaskMgr::DeleteTask(12345));
}

TEST_F(GameTaskMgrTest, TaskAddedByACallbackWaitsForTheNextFrame) {
    std::vector<std::string> calls;
    mgr()->AddTimeTask([&] {
        calls.push_back("outer");
        mgr()->AddTimeTask([&] { calls.push_back("inner"); }, 0, 0, PeTimeEnum::MILLISECOND);
        // The new task waits in tmpTaskList, so even with zero delay it cannot join the pass that
        // is under way.
        EXPECT_EQ(mgr()->tmpTaskList.size(), 1u);
    }, 0, 0, PeTimeEnum::MILLISECOND);
    Frames(1, 0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"outer"});
    Frames(1, 0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(GameTaskMgrTest, DeleteTaskWithoutASchedulerIsFalse) {
    EXPECT_FALSE(GameTaskMgr::INSTANCE);
    // Asking to delete must not create a scheduler as a side effect, which the search for its
    // object below confirms.
    EXPECT_FALSE(GameTaskMgr::DeleteTask(1));
    EXPECT_EQ(engine::GameObject::Find(GameTaskMgr::OBJECT_NAME), nullptr);
}

TEST_F(GameTaskMgrTest, TimeScaleZeroFreezesTheScheduler) {
    int runs = 0;
    mgr()->AddTimeTask([&] { ++runs; }, 100, -1, PeTimeEnum::MILLISECOND);
    engine::Time::set_timeScale(0);
    // Fifty seconds of frames add nothing to game time, so the 100 ms are still to go when the
    // scale returns to 1.
    Frames(50, 1.0f);
    EXPECT_EQ(runs, 0);
    engine::Time::set_timeScale(1);
    Frames(1, 0.1f);
    EXPECT_EQ(runs, 1);
}

TEST_F(GameTaskMgrTest, SceneLoadDiscardsTheSchedulerAndItsTasks) {
    int runs = 0;
    auto* first = mgr();
    EXPECT_EQ(first->gameObject()->name(), "GameTaskUtil");
    mgr()->AddTimeTask([&] { ++runs; }, 1, 1, PeTimeEnum::SECOND);
    // The load discards the scheduler's object before the task's one second is up. After this,
    // first must not be used.
    engine::SceneManager::LoadScene(EMPTY_SCENE);
    Frames(8, 0.5f);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(GameTaskMgr::INSTANCE);
    EXPECT_FALSE(GameTaskMgr::DeleteTask(1));
    // The next use makes a fresh scheduler with fresh ids.
    EXPECT_EQ(mgr()->AddTimeTask(nullptr, 1, 1, PeTimeEnum::SECOND), 1);
}

TEST_F(GameTaskMgrTest, FailingCallbackStopsThatFramesPassWithoutAdvancingItsTask) {
    std::vector<std::string> calls;
    bool fail = true;
    mgr()->AddTimeTask([&] { calls.push_back("first"); }, 100, 1, PeTimeEnum::MILLISECOND);
    // Added last, so it runs before "first" in the pass.
    mgr()->AddTimeTask([&] {
        calls.push_back("failing");
        if (fail) {
            fail = false;
            throw std::runtime_error("task failed");
        }
    }, 100, 1, PeTimeEnum::MILLISECOND);
    Frames(1, 0.5f);
    // The exception ended the pass, so "first" was not reached although it was due.
    EXPECT_EQ(calls, std::vector<std::string>{"failing"});
    EXPECT_TRUE(Logged("task failed", engine::LogType::Exception));
    Frames(1, 0.5f);
    // The failed run did not use up the count of 1, so the task gets another try, and "first"
    // follows in the same pass.
    EXPECT_EQ(calls, (std::vector<std::string>{"failing", "failing", "first"}));
    EXPECT_TRUE(mgr()->normalTaskList.empty());
}

TEST_F(GameTaskMgrTest, ReplaceTaskPutsTheNewTaskInTheFoundTasksPlace) {
    std::vector<std::string> calls;
    int a = mgr()->AddTimeTask([&] { calls.push_back("a"); }, 100, 1, PeTimeEnum::MILLISECOND);
    int b = mgr()->AddTimeTask([&] { calls.push_back("b"); }, 100, 1, PeTimeEnum::MILLISECOND);
    mgr()->AddTimeTask([&] { calls.push_back("c"); }, 100, 1, PeTimeEnum::MILLISECOND);
    Frames(1, 0.0625f);  // all three active, none due
    // The new task takes over both the id and the list position, so it keeps its turn among the
    // others.
    EXPECT_TRUE(mgr()->ReplaceTask(b, [&] { calls.push_back("B"); }, 1, 2, PeTimeEnum::SECOND));
    EXPECT_TRUE(mgr()->ReplaceTask(a, [&] { calls.push_back("A"); }, 100, 1, PeTimeEnum::MILLISECOND));
    ASSERT_EQ(mgr()->normalTaskList.size(), 3u);
    EXPECT_EQ(mgr()->normalTaskList[1]->id, b);
    EXPECT_EQ(mgr()->normalTaskList[1]->delay, 1000);
    EXPECT_EQ(mgr()->normalTaskList[1]->count, 2);
    Frames(1, 0.125f);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "A"}));
    // B was set at 0.0625 s and is due at 1.0625 and 2.0625 s. These frames end at 0.6875, 1.1875,
    // 1.6875 and 2.1875 s, so it runs in the second and the fourth.
    Frames(4, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "A", "B", "B"}));
    // Unknown, finished and deleted ids are not replaced.
    EXPECT_FALSE(mgr()->ReplaceTask(999, nullptr, 1, 1, PeTimeEnum::SECOND));
    EXPECT_FALSE(mgr()->ReplaceTask(a, nullptr, 1, 1, PeTimeEnum::SECOND));
    int d = mgr()->AddTimeTask(nullptr, 1, 1, PeTimeEnum::SECOND);
    GameTaskMgr::DeleteTask(d);
    // The deletion is requested but not yet carried out. Replacing has to be refused already, or
    // the deleted id would come back to life.
    EXPECT_FALSE(mgr()->ReplaceTask(d, [&] { calls.push_back("revived"); }, 0, 1, PeTimeEnum::SECOND));
    Frames(4, 0.5f);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(GameTaskMgrTest, ReplaceFromInsideItsOwnCallbackStartsTheNewSchedule) {
    std::vector<std::string> calls;
    int id = -1;
    id = mgr()->AddTimeTask([&] {
        calls.push_back("old");
        // The old task repeats without end, so it must not be scheduled again once this callback
        // returns. The new delay counts from now: 1 s + 2 s = 3 s.
        mgr()->ReplaceTask(id, [&] { calls.push_back("new"); }, 2, 1, PeTimeEnum::SECOND);
    }, 1, -1, PeTimeEnum::SECOND);
    Frames(2, 0.5f);  // 1 s: the old task runs once and is replaced
    Frames(3, 0.5f);  // 2.5 s
    EXPECT_EQ(calls, std::vector<std::string>{"old"});
    Frames(1, 0.5f);  // 3 s
    EXPECT_EQ(calls, (std::vector<std::string>{"old", "new"}));
    Frames(8, 0.5f);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(mgr()->tidList.empty());
}

}  // namespace
