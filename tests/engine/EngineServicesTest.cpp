// The engine's own state (Engine::Get): made on first use, one per engine, hooked into the frame
// when it has a slot, and destroyed with its engine after the engine's objects, newest first.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> events;

struct Counter {
    int value = 0;
};

struct Plain {
    ~Plain() { events.push_back("Plain gone"); }
};

// Made with its engine, stepped in the end-of-frame slot.
struct Stepped {
    static constexpr FrameSlot kSlot = FrameSlot::EndOfFrame;
    explicit Stepped(Engine& e) : engine(e) {}
    ~Stepped() { events.push_back("Stepped gone"); }
    void OnFrameSlot() { frames.push_back(engine.frameCount); }
    Engine& engine;
    std::vector<int> frames;
};

// A behaviour that still reaches its engine's state while it is destroyed.
struct UsesCounter : Behaviour {
    void OnDestroy() override {
        Engine::Current().Get<Counter>().value++;
        events.push_back("OnDestroy");
    }
};

class EngineServicesTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        events.clear();
        EngineTest::SetUp();
    }
};

TEST_F(EngineServicesTest, IsMadeOnFirstUseAndFoundAfterwards) {
    EXPECT_EQ(engine_->services().Find<Counter>(), nullptr);
    Counter& counter = engine_->Get<Counter>();
    counter.value = 7;
    EXPECT_EQ(&engine_->Get<Counter>(), &counter);
    EXPECT_EQ(engine_->services().Find<Counter>(), &counter);
}

TEST_F(EngineServicesTest, ATypeWithASlotIsHookedIntoEveryFrameFromWhenItIsMade) {
    Frames(1);
    Stepped& stepped = engine_->Get<Stepped>();
    EXPECT_EQ(&stepped.engine, engine_.get());
    Frames(2);
    EXPECT_EQ(stepped.frames, (std::vector<int>{2, 3}));
}

// A test's engine and a tool's engine inside it: each has its own, and the inner one's goes
// with it while the outer one's stays.
TEST_F(EngineServicesTest, TwoEnginesAtOnceNeverShareIt) {
    engine_->Get<Counter>().value = 1;
    engine_->Get<Stepped>();
    {
        Engine inner(Settings());
        EXPECT_EQ(inner.services().Find<Counter>(), nullptr);
        EXPECT_EQ(Engine::Current().Get<Counter>().value, 0);
        Stepped& innerStepped = inner.Get<Stepped>();
        inner.Step(0.1f);
        EXPECT_EQ(innerStepped.frames, (std::vector<int>{1}));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"Stepped gone"}));
    EXPECT_EQ(Engine::Current().Get<Counter>().value, 1);
    Frames(1);
    EXPECT_EQ(engine_->Get<Stepped>().frames, (std::vector<int>{1}));
}

TEST_F(EngineServicesTest, AnEngineAfterAnotherStartsWithNone) {
    engine_->Get<Counter>().value = 5;
    engine_.reset();
    engine_ = std::make_unique<Engine>(Settings());
    EXPECT_EQ(engine_->services().Find<Counter>(), nullptr);
    EXPECT_EQ(engine_->Get<Counter>().value, 0);
}

TEST_F(EngineServicesTest, GoesWithItsEngineAfterTheObjectsNewestFirst) {
    engine_->Get<Stepped>();
    engine_->Get<Plain>();
    GameObject::Create("user")->AddComponent<UsesCounter>();
    engine_.reset();
    EXPECT_EQ(events, (std::vector<std::string>{"OnDestroy", "Plain gone", "Stepped gone"}));
}

}  // namespace
