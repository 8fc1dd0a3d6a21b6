// What the game puts on the map: each active NPC coloured by its state with its id, the
// waypoints of its path tween, and the last shots cast through the script helpers; gathered in
// slices, each NPC read with its object.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/inspect/ShotLog.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "engine/tween/Tweens.h"
#include "inspect/MapExtras.h"
#include "npc/NpcBase.h"
#include "support/EngineFixture.h"

using FPS::Scripts::Npc::NpcBase;

namespace {

class MapExtrasTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        engine::RegisterTweenModule();
        EngineTest::SetUp();
        Frames(1);
    }
    NpcBase* Npc(const char* name, int id, NpcBase::NpcState state) {
        auto* go = engine::GameObject::Create(name);
        auto* npc = go->AddComponent<NpcBase>();
        npc->Id = id;
        npc->currentState = state;
        return npc;
    }
};

TEST_F(MapExtrasTest, NpcsAreMarkedByStateWithTheirPathsAndShotsAreKept) {
    NpcBase* walker = Npc("Walker", 7, NpcBase::NpcState::WALK);
    Npc("Shooter", 8, NpcBase::NpcState::SHOOT);
    Npc("Parked", 9, NpcBase::NpcState::IDLE)->gameObject()->SetActive(false);
    engine::Tweens::Path(walker->transform(), {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}}, 10);
    Frames(1);
    for (int i = 0; i < 10; ++i)
        engine::ShotLog::Record(engine::Ray({0, 1, -5}, {0, 0, 1}), i % 2 ? std::vector<engine::Vector3>{{0, 1, 3}}
                                                                           : std::vector<engine::Vector3>{});
    engine::SceneSvgInfo info = inspect::MapInfo(*engine_, 12);
    ASSERT_EQ(info.markers.size(), 2u) << "the inactive NPC is parked, not shown";
    EXPECT_EQ(info.markers[0].label, "#7 WALK");
    EXPECT_EQ(info.markers[0].colour, inspect::NpcStateColour(static_cast<int>(NpcBase::NpcState::WALK)));
    EXPECT_EQ(info.markers[0].path.size(), 3u);
    EXPECT_EQ(info.markers[1].label, "#8 SHOOT");
    EXPECT_NE(info.markers[0].colour, info.markers[1].colour);
    EXPECT_TRUE(info.markers[1].path.empty());
    ASSERT_EQ(info.shots.size(), engine::ShotLog::kKept);
    EXPECT_EQ(info.shots.back().hits.size(), 1u);
    EXPECT_EQ(info.shots.back().end, engine::Vector3(0, 1, 3)) << "a hit ends the ray";
    EXPECT_EQ(info.shots[info.shots.size() - 2].end, engine::Vector3(0, 1, -5 + engine::ShotLog::kMissLength));
}

// Gathered one object a slice, a still scene gives the snapshot's picture; an NPC that changes
// before its turn is drawn as it is then (its new state, no path once its tween is gone).
TEST_F(MapExtrasTest, InSlicesEachNpcIsReadWithItsObject) {
    NpcBase* walker = Npc("Walker", 7, NpcBase::NpcState::WALK);
    NpcBase* runner = Npc("Runner", 8, NpcBase::NpcState::RUN);
    engine::Tweens::Path(walker->transform(), {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}}, 10);
    engine::Tweens::Path(runner->transform(), {{0, 0, 9}, {9, 0, 9}}, 10);
    Frames(1);
    inspect::MapExtras extras;
    engine::SceneSvgGatherer gatherer(&extras);
    auto gather = [&](auto&& between) {
        gatherer.Begin(*engine_, 12);
        for (bool first = true;; first = false) {
            if (!first) between();
            if (auto done = gatherer.Continue(12, engine::SceneSvgGatherer::Clock::time_point::max(), 1)) return *done;
        }
    };
    engine::SceneSvgGathered still = gather([] {});
    EXPECT_EQ(engine::DrawSceneSvg(*still.scene, still.info), inspect::MapSvg(*engine_, 12));
    ASSERT_EQ(still.info.markers.size(), 2u);
    EXPECT_EQ(still.info.markers[1].path.size(), 2u);

    bool changed = false;
    engine::SceneSvgGathered moving = gather([&] {
        if (changed) return;
        changed = true;  // after the first object, before the runner's turn
        engine::TweenManager::Instance().Kill(runner->transform());
        runner->currentState = NpcBase::NpcState::IDLE;
    });
    ASSERT_EQ(moving.info.markers.size(), 2u);
    EXPECT_EQ(moving.info.markers[0].path.size(), 3u);
    EXPECT_EQ(moving.info.markers[1].label, "#8 IDLE");
    EXPECT_TRUE(moving.info.markers[1].path.empty());
}

}  // namespace
