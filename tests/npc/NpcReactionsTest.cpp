// An NPC's delayed reactions on the timer service: the id is forgotten when the reaction fires
// (before its callback, and only if no newer reaction took its place), cancels never reach a
// timer that reuses the id, every pending reaction ends with the NPC, and a refused timer is
// logged rather than fatal.
#include <gtest/gtest.h>

#include <vector>

#include "NpcFixture.h"
#include "util/TimerHelper.h"

namespace npc_test {
namespace {

using Framework::Utilities::TimerHelper;

// Schedules reactions with ExceptRespTimer, moves time on in steps of 0.02 s and checks the
// callback's own counter, PendingReactionCount and respTimerId, which is the newest id, 0 for none
// or -1 for a reaction that ran at once. Ids come from a list shared by all users of TimerHelper
// and return to it when a timer ends. Several tests therefore steer a used id to an unrelated
// timer and check that a late cancel by the NPC leaves it running.
class NpcReactions : public NpcTest {
protected:
    // Fills the service until its next timer would get `id`; the fillers never fire in a test.
    std::vector<int> HoldIdsUntilNext(int id) {
        // New timers take their id from the front of IdList, so one filler after another is added
        // until `id` is there. It must already be free, or the loop would never meet it.
        std::vector<int> held;
        while (TimerHelper::IdList.front() != id) held.push_back(TimerHelper::Instance()->AddOneTimeCallTimer(1000, [] {}));
        return held;
    }
};

TEST_F(NpcReactions, AFiredReactionForgetsItsIdBeforeItsCallbackRuns) {
    NpcBase* npc = NewCar();
    // No timer id has this value, so it tells a callback that has not run from one that saw 0.
    int seenInCallback = -99;
    npc->ExceptRespTimer(0.5f, std::function<void()>([&] { seenInCallback = npc->respTimerId; }));
    const int id = npc->respTimerId;
    EXPECT_GT(id, 0);
    EXPECT_EQ(npc->PendingReactionCount(), 1u);
    Frames(20, 0.02f);  // 0.4 s
    EXPECT_EQ(seenInCallback, -99);
    // Ten more frames make 0.6 s in all, past the half second.
    Frames(10, 0.02f);
    EXPECT_EQ(seenInCallback, 0);
    EXPECT_EQ(npc->respTimerId, 0);
    EXPECT_EQ(npc->PendingReactionCount(), 0u);
}

TEST_F(NpcReactions, ACallbackThatSchedulesAgainKeepsItsNewId) {
    NpcBase* npc = NewCar();
    int again = 0, fired = 0;
    npc->ExceptRespTimer(0.1f, std::function<void()>([&] {
        npc->ExceptRespTimer(0.1f, std::function<void()>([&] { ++fired; }));
        // Read inside the callback, when the first reaction is firing and the second has just been
        // stored.
        again = npc->respTimerId;
    }));
    Frames(10, 0.02f);
    ASSERT_GT(again, 0);
    // Were the id cleared after the callback instead of before it, the new one would be wiped and
    // this would read 0.
    EXPECT_EQ(npc->respTimerId, again) << "the second reaction's id stays";
    EXPECT_EQ(npc->PendingReactionCount(), 1u);
    Frames(10, 0.02f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(npc->respTimerId, 0);
}

TEST_F(NpcReactions, ACancelAfterTheReactionFiredLeavesATimerThatReusesTheId) {
    NpcBase* npc = NewCar();
    npc->ExceptRespTimer(0.05f, std::function<void()>([] {}));
    const int id = npc->respTimerId;
    Frames(5, 0.02f);
    ASSERT_EQ(npc->PendingReactionCount(), 0u);

    HoldIdsUntilNext(id);
    int othersFired = 0;
    ASSERT_EQ(TimerHelper::Instance()->AddOneTimeCallTimer(0.1f, [&] { ++othersFired; }), id) << "the id is reused";
    // The NPC's reaction is over, but its old id now belongs to the timer above. A cancel by bare
    // number would stop that one.
    npc->RemoveExceptRespTimer();
    engine::Object::DestroyImmediate(npc->gameObject());  // the cancel at destruction, too
    Frames(10, 0.02f);
    EXPECT_EQ(othersFired, 1);
}

TEST_F(NpcReactions, ATimerRemovedByAStaleIdElsewhereIsNotCancelledTwiceOnItsReusedId) {
    NpcBase* npc = NewCar();
    int npcFired = 0, othersFired = 0;
    // Five seconds is far beyond the frames run here, so this reaction cannot fire by itself.
    npc->ExceptRespTimer(5, std::function<void()>([&] { ++npcFired; }));
    const int id = npc->respTimerId;
    TimerHelper::RemoveTimer(id);  // someone else's stale cancel takes the NPC's timer
    HoldIdsUntilNext(id);
    ASSERT_EQ(TimerHelper::Instance()->AddOneTimeCallTimer(0.1f, [&] { ++othersFired; }), id);
    // The NPC still counts this reaction as pending, so unlike in the test before, the id alone
    // cannot tell it that the timer has changed hands.
    npc->RemoveExceptRespTimer();
    Frames(10, 0.02f);
    EXPECT_EQ(othersFired, 1) << "the NPC's cancel knows the timer is no longer its own";
    EXPECT_EQ(npcFired, 0);
}

TEST_F(NpcReactions, EveryPendingReactionEndsWithTheNpcAndWithRemove) {
    NpcBase* npc = NewCar();
    int fired = 0;
    npc->ExceptRespTimer(0.2f, std::function<void()>([&] { ++fired; }));
    const int first = npc->respTimerId;
    npc->ExceptRespTimer(0.3f, std::function<void()>([&] { ++fired; }));
    EXPECT_NE(npc->respTimerId, first) << "respTimerId holds the newest";
    EXPECT_EQ(npc->PendingReactionCount(), 2u) << "the earlier reaction stays pending";
    // Has to reach both reactions, although respTimerId names only the second.
    npc->RemoveExceptRespTimer();
    EXPECT_EQ(npc->PendingReactionCount(), 0u);
    EXPECT_EQ(npc->respTimerId, 0);

    npc->ExceptRespTimer(0.2f, std::function<void()>([&] { ++fired; }));
    npc->ExceptRespTimer(0.3f, std::function<void()>([&] { ++fired; }));
    engine::Object::Destroy(npc->gameObject());
    // 0.6 s, past both delays, so a timer that outlived the NPC would have raised the counter.
    Frames(30, 0.02f);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(TimerHelper::Instance()->handlers().empty());
}

TEST_F(NpcReactions, AReactionMayEndItsOwnNpc) {
    NpcBase* npc = NewCar();
    int later = 0;
    npc->ExceptRespTimer(0.3f, std::function<void()>([&] { ++later; }));
    // The NPC goes while its own timer is being served, so nothing that runs after the callback
    // may touch it. The 0.3 s reaction is still waiting at that moment.
    npc->ExceptRespTimer(0.1f, std::function<void()>([npc] { engine::Object::DestroyImmediate(npc->gameObject()); }));
    Frames(30, 0.02f);
    EXPECT_EQ(later, 0) << "the NPC's other reaction ended with it";
    EXPECT_TRUE(TimerHelper::Instance()->handlers().empty());
}

TEST_F(NpcReactions, WithoutAnyReactionRemoveTouchesNoTimer) {
    int fired = 0;
    // Added before the NPC exists, so it is the timer a cancel without an id of its own could hit.
    TimerHelper::Instance()->AddOneTimeCallTimer(0.1f, [&] { ++fired; });
    NpcBase* npc = NewCar();
    EXPECT_EQ(npc->respTimerId, 0);
    npc->RemoveExceptRespTimer();
    Frames(10, 0.02f);
    EXPECT_EQ(fired, 1);
}

TEST_F(NpcReactions, AReactionUnderAMillisecondRunsAtOnceAndStoresMinusOne) {
    NpcBase* npc = NewCar();
    int fired = 0;
    // Half a millisecond is too short for a timer: the callback runs inside this call, no frame is
    // needed and nothing is left pending.
    npc->ExceptRespTimer(0.0005f, std::function<void()>([&] { ++fired; }));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(npc->respTimerId, -1);
    EXPECT_EQ(npc->PendingReactionCount(), 0u);
}

TEST_F(NpcReactions, ARefusedReactionIsLoggedAndChangesNothing) {
    NpcBase* npc = NewCar();
    npc->ExceptRespTimer(2, std::function<void()>([] {}));
    const int pending = npc->respTimerId;
    // One less than the limit, because the NPC's own 2 s reaction already holds a place.
    for (int i = 0; i < TimerHelper::MAX_TIMERS - 1; ++i) TimerHelper::Instance()->AddOneTimeCallTimer(1000, [] {});
    ASSERT_TRUE(TimerHelper::IdList.empty());
    int fired = 0;
    EXPECT_NO_THROW(npc->ExceptRespTimer(0.1f, std::function<void()>([&] { ++fired; })));
    EXPECT_TRUE(LoggedError("ExceptRespTimer: the reaction was refused"));
    // The refused call must not overwrite the id of the reaction still waiting, which could then
    // no longer be found by it.
    EXPECT_EQ(npc->respTimerId, pending);
    EXPECT_EQ(npc->PendingReactionCount(), 1u);
    Frames(10, 0.02f);
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace npc_test
