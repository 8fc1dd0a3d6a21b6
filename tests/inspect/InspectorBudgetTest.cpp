// The inspector's slot between frames on a clock of the test's own, which moves on by one step
// each time it is read: the tree's and the map's slices read it once per object, so a step is
// what an object costs. The two share one budget a frame, the tree's slice first, each at least
// one object, and a slice stops at the first object past the budget.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/GameObject.h"
#include "inspect/Inspector.h"
#include "support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;
using inspect::Inspector;
using inspect::SteadyClock;

constexpr SteadyClock::duration kStep = 10us;
SteadyClock::time_point g_fakeTime;
int g_reads = 0;

SteadyClock::time_point ReadFakeClock() {
    ++g_reads;
    return g_fakeTime += kStep;
}

class InspectorBudgetTest : public vtest::EngineTest {};

TEST_F(InspectorBudgetTest, TheTreeAndTheMapShareOneBudgetAFrame) {
    Frames(1);
    // 300 objects: 100 roots with two children each.
    for (int i = 0; i < 100; ++i) {
        auto* root = engine::GameObject::Create("Root " + std::to_string(i));
        for (int k = 0; k < 2; ++k)
            engine::GameObject::Create("Child")->transform()->SetParent(root->transform(), false);
    }
    constexpr size_t kObjects = 300;
    constexpr size_t kPerBudget = Inspector::kSliceBudget / kStep;  // objects the budget pays for

    g_fakeTime = SteadyClock::time_point(1h);  // long past every interval's start
    Inspector inspector(*engine_, &ReadFakeClock);
    inspector.state().Want(inspect::Resource::Tree);
    inspector.state().Want(inspect::Resource::Map);

    size_t treeWritten = 0, mapGathered = 0;
    long long frame = 0;
    for (; frame < 40 && !(inspector.state().tree.Get() && inspector.state().map.Get()); ++frame) {
        const bool treeDone = inspector.state().tree.Get() != nullptr;
        const int readsBefore = g_reads;
        inspector.BetweenFrames(frame);
        const Inspector::Slices slices = inspector.lastSlices();
        SCOPED_TRACE("frame " + std::to_string(frame));
        // What the slot spent on its clock: the budget, the object each slice was at when it ran
        // out, and the slot's own few reads around the slices.
        const int reads = g_reads - readsBefore;
        EXPECT_LE(reads * kStep, Inspector::kSliceBudget + 2 * kStep + 5 * kStep);
        EXPECT_LE(slices.tree + slices.map, kPerBudget + 2);
        EXPECT_GE(slices.map, 1u) << "the map gets at least one object however long the tree's slice";
        if (!treeDone) {
            EXPECT_GE(slices.tree, 1u);
            // The tree goes first: while it has objects left, it takes the budget.
            if (treeWritten + slices.tree < kObjects) {
                EXPECT_GE(slices.tree, kPerBudget - 3);
            }
        } else {
            EXPECT_EQ(slices.tree, 0u) << "a new tree waits for its interval";
        }
        treeWritten += slices.tree;
        mapGathered += slices.map;
        engine_->Step(1.0f / 60);
    }
    auto tree = inspector.state().tree.Get();
    auto map = inspector.state().map.Get();
    ASSERT_TRUE(tree && map) << "after " << frame << " frames";
    EXPECT_EQ(tree->SortedIds().size(), kObjects) << "every object of the scene";
    EXPECT_EQ(treeWritten, tree->ids.size());
    EXPECT_GE(tree->completedAtFrame - tree->frame + 1, static_cast<long long>(kObjects / kPerBudget))
        << "built over as many frames as its objects take budgets";
    EXPECT_GE(mapGathered, kObjects);
    EXPECT_GT(map->info().completedAtFrame, tree->completedAtFrame) << "the map had what the tree left";
}

// However light the frames, a large tree is rebuilt within 1% of their own work: after a tree
// whose slices took G, the next begins only once the frames' work since the last began adds up
// to 100 G (here long after the wall-clock intervals have passed).
TEST_F(InspectorBudgetTest, ANewTreeWaitsForTheFramesOwnWork) {
    Frames(1);
    for (int i = 0; i < 300; ++i) engine::GameObject::Create("Object " + std::to_string(i));
    g_fakeTime = SteadyClock::time_point(1h);
    Inspector inspector(*engine_, &ReadFakeClock);
    constexpr double kFrameMs = 1.0;  // each frame's own work, as the player reports it
    long long frame = 0;
    auto runFrame = [&] {
        inspector.state().Want(inspect::Resource::Tree);
        inspector.BetweenFrames(frame);
        const size_t written = inspector.lastSlices().tree;
        g_fakeTime += 16ms;  // the rest of the frame at 60 Hz
        inspector.FrameTook(++frame, kFrameMs);
        return written;
    };
    // The first tree: its slices cost at least a step an object.
    size_t written = 0;
    while (!inspector.state().tree.Get() && frame < 100) written += runFrame();
    ASSERT_TRUE(inspector.state().tree.Get());
    ASSERT_EQ(written, 300u);
    const long long firstDone = frame;
    long long nextBegun = -1;
    while (nextBegun < 0 && frame < firstDone + 2000)
        if (runFrame() > 0) nextBegun = frame - 1;
    ASSERT_GE(nextBegun, 0) << "a tree again, in the end";
    const double workBetween = static_cast<double>(nextBegun - firstDone) * kFrameMs;
    const double slicesAtLeast = 300 * std::chrono::duration<double, std::milli>(kStep).count();
    EXPECT_GE(workBetween, 100 * slicesAtLeast * 0.9) << "the frames worked 100 times the tree's slices first";
    EXPECT_LE(workBetween, 100 * slicesAtLeast * 1.5) << "and then it began";
}

}  // namespace
