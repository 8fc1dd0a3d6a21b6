// Every engine-to-component call is guarded: whatever a callback throws (a std::exception or
// anything else) is logged naming the component and the callback, and the frame goes on, the
// end-of-frame destruction and the engine's own destructor included.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct NotAnException {};

struct Thrower : Behaviour {
    std::string throwIn;
    bool standard = true;
    bool* freed = nullptr;
    ~Thrower() override {
        if (freed) *freed = true;
    }
    void Maybe(const char* callback) {
        if (throwIn != callback) return;
        if (standard) throw std::runtime_error(std::string(callback) + " failed");
        throw NotAnException{};
    }
    void Awake() override { Maybe("Awake"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void Start() override { Maybe("Start"); }
    void Update() override { Maybe("Update"); }
    void LateUpdate() override { Maybe("LateUpdate"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroy() override { Maybe("OnDestroy"); }
    void OnApplicationPause(bool) override { Maybe("OnApplicationPause"); }
    void OnApplicationQuit() override { Maybe("OnApplicationQuit"); }
};

struct Counter : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
};

struct Logged {
    std::string condition, trace;
};

class GuardedCallbacks : public vtest::EngineTest,
                         public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::AddMainThreadHook([this](const std::string& msg, const std::string& trace, LogType type) {
            if (type == LogType::Exception) exceptions.push_back({msg, trace});
        });
    }
    // Builds the object with the thrower set up before Awake (the object starts inactive).
    Thrower* MakeThrower(bool* freed) {
        auto* go = GameObject::Create("Target");
        go->SetActive(false);
        auto* t = go->AddComponent<Thrower>();
        t->throwIn = std::get<0>(GetParam());
        t->standard = std::get<1>(GetParam());
        t->freed = freed;
        go->SetActive(true);
        return t;
    }
    // One report per call of the failing callback.
    void ExpectReports(size_t calls) {
        ASSERT_EQ(exceptions.size(), calls);
        std::string callback = std::get<0>(GetParam());
        for (const Logged& e : exceptions) {
            EXPECT_EQ(e.condition, std::get<1>(GetParam()) ? callback + " failed" : "unknown exception");
            EXPECT_NE(e.trace.find("Thrower." + callback + "() on 'Target'"), std::string::npos) << e.trace;
        }
    }
    bool PerFrame() const {
        std::string callback = std::get<0>(GetParam());
        return callback == "Update" || callback == "LateUpdate";
    }
    std::vector<Logged> exceptions;
};

TEST_P(GuardedCallbacks, AreLoggedAndTheFrameGoesOn) {
    bool freed = false;
    Thrower* t = MakeThrower(&freed);
    auto* counter = GameObject::Create("other")->AddComponent<Counter>();
    Frames(2);
    Engine::Current().SendApplicationPause(true);
    Engine::Current().SendApplicationQuit();
    Ref<Thrower> ref(t);
    Object::Destroy(t->gameObject());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(freed);  // the destruction slot ran to its end
    Frames(1);
    EXPECT_EQ(counter->updates, 4);
    ExpectReports(PerFrame() ? 3 : 1);  // the object lived through three frames
}

TEST_P(GuardedCallbacks, DoNotEscapeTheEnginesDestructor) {
    bool freed = false;
    MakeThrower(&freed);
    Frames(1);
    engine_.reset();
    EXPECT_TRUE(freed);
    if (std::get<0>(GetParam()) == std::string("OnDisable") || std::get<0>(GetParam()) == std::string("OnDestroy")) {
        ExpectReports(1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCallback, GuardedCallbacks,
                         ::testing::Combine(::testing::Values("Awake", "OnEnable", "Start", "Update", "LateUpdate",
                                                              "OnDisable", "OnDestroy", "OnApplicationPause",
                                                              "OnApplicationQuit"),
                                            ::testing::Bool()));

// Call-by-name handlers are guarded the same way: a handler that throws is logged naming the
// behaviour, the method and the object; the message still reaches the object's other
// behaviours and counts as received, and the sender goes on.
class CallByName : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::AddMainThreadHook([this](const std::string& msg, const std::string& trace, LogType type) {
            if (type == LogType::Exception) exceptions.push_back({msg, trace});
        });
    }
    std::vector<Logged> exceptions;
};

TEST_F(CallByName, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    auto* go = GameObject::Create("Target");
    std::vector<std::string> heard;
    go->AddComponent<Thrower>()->RegisterMessage("OnHit", [](const std::string& arg) {
        if (arg == "head") throw std::runtime_error("OnHit failed with " + arg);
        throw NotAnException{};
    });
    auto* counter = go->AddComponent<Counter>();
    counter->RegisterMessage("OnHit", [&heard](const std::string& arg) { heard.push_back(arg); });

    EXPECT_TRUE(go->SendMessage("OnHit", "head"));
    EXPECT_TRUE(Engine::Current().SendMessageTo("Target", "OnHit", "leg"));
    EXPECT_EQ(heard, (std::vector<std::string>{"head", "leg"}));
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_EQ(exceptions[0].condition, "OnHit failed with head");
    EXPECT_EQ(exceptions[1].condition, "unknown exception");
    for (const Logged& e : exceptions) EXPECT_NE(e.trace.find("at Thrower.OnHit() on 'Target'"), std::string::npos) << e.trace;
    Frames(1);  // the frame loop is untouched
    EXPECT_EQ(counter->updates, 1);
}

}  // namespace
