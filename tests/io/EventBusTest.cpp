// The event bus runs its handlers on the main thread whoever publishes: at once from the main
// thread, in the next frame from another thread while an engine runs, and held (never run on
// the publishing thread) while none does.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/io/EventBus.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Seen {
    std::vector<std::string> payloads;
    std::vector<std::thread::id> threads;
};

int Listen(EventBus& bus, Seen& seen) {
    return bus.SubscribeTyped<std::string>("Ping", [&seen](const std::string& p) {
        seen.payloads.push_back(p);
        seen.threads.push_back(std::this_thread::get_id());
    });
}

void PublishFromWorkers(EventBus& bus, int threads) {
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&bus, i] { bus.Publish("Ping", std::string("worker ") + std::to_string(i)); });
    for (auto& w : workers) w.join();
}

class EventBusWithEngine : public vtest::EngineTest {};

TEST_F(EventBusWithEngine, OtherThreadsPublishIntoTheNextFrame) {
    EventBus bus;
    Seen seen;
    Listen(bus, seen);
    bus.Publish("Ping", std::string("main"));
    EXPECT_EQ(seen.payloads, std::vector<std::string>{"main"});
    PublishFromWorkers(bus, 4);
    EXPECT_EQ(seen.payloads.size(), 1u);  // nothing ran on the workers
    Frames(1);
    ASSERT_EQ(seen.payloads.size(), 5u);
    for (auto id : seen.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(bus.PendingCount(), 0u);
}

TEST(EventBusWithoutEngine, HoldsOtherThreadsEventsForTheMainThread) {
    ASSERT_FALSE(Engine::HasCurrent());
    EventBus bus;
    Seen seen;
    Listen(bus, seen);
    PublishFromWorkers(bus, 3);
    EXPECT_TRUE(seen.payloads.empty());
    EXPECT_EQ(bus.PendingCount(), 3u);
    // The main thread's next publish delivers the held ones first, then its own.
    bus.Publish("Ping", std::string("main"));
    ASSERT_EQ(seen.payloads.size(), 4u);
    EXPECT_EQ(seen.payloads.back(), "main");
    for (auto id : seen.threads) EXPECT_EQ(id, std::this_thread::get_id());
    PublishFromWorkers(bus, 1);
    bus.DeliverPending();
    EXPECT_EQ(seen.payloads.size(), 5u);
}

TEST(EventBusWithoutEngine, AnEventPostedToAnEngineThatOutlivesTheBusIsDropped) {
    EngineSettings settings;
    settings.persistentDataPath = vtest::MakeTempDir("bus-engine");
    Engine engine(settings);
    {
        EventBus bus;
        Seen seen;
        Listen(bus, seen);
        PublishFromWorkers(bus, 1);
    }
    engine.Step(1.0f / 60);  // the delivery finds its bus gone
    std::filesystem::remove_all(settings.persistentDataPath);
}

// Two buses give the same ids; a handle only ever ends its own subscription, on its own bus.
TEST(EventBusSubscription, EndsOnlyItsOwnSubscriptionOnTheBusThatGaveIt) {
    auto first = std::make_unique<EventBus>();
    EventBus second;
    std::vector<std::string> seenFirst, seenSecond;
    auto handle = first->Listen<std::string>("Ping", [&](const std::string& p) { seenFirst.push_back(p); });
    int sameId = second.SubscribeTyped<std::string>("Ping", [&](const std::string& p) { seenSecond.push_back(p); });
    EXPECT_EQ(sameId, 1);  // the id the first bus gave the handle as well
    EXPECT_TRUE(handle.active());
    first->Publish("Ping", std::string("a"));
    EXPECT_EQ(seenFirst, std::vector<std::string>{"a"});

    EventBus::Subscription moved = std::move(handle);
    EXPECT_FALSE(handle.active());
    handle.Reset();  // an empty handle ends nothing
    EXPECT_EQ(first->SubscriberCount("Ping"), 1u);
    moved.Reset();
    EXPECT_EQ(first->SubscriberCount("Ping"), 0u);
    EXPECT_EQ(second.SubscriberCount("Ping"), 1u);

    // A handle replaced by another ends the old subscription; one outliving its bus is inert.
    moved = first->Listen<std::string>("Ping", [](const std::string&) {});
    moved = first->Listen<std::string>("Ping", [](const std::string&) {});
    EXPECT_EQ(first->SubscriberCount("Ping"), 1u);
    first->Clear();
    EXPECT_FALSE(moved.active());
    moved = first->Listen<std::string>("Ping", [](const std::string&) {});
    first.reset();
    EXPECT_FALSE(moved.active());
    moved.Reset();
    second.Publish("Ping", std::string("b"));
    EXPECT_EQ(seenSecond, std::vector<std::string>{"b"});
}

}  // namespace
