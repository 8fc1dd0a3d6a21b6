/*
 * Gives device tests a started engine, a reset simulated SDK and a record of what was logged. The
 * engine starts first and the log hook is added last, so messages from the set-up itself are not
 * collected. Calls go to the SDK, and its answers come back on later frames through the receiver a
 * test creates in the scene.
 */
#pragma once
// A fresh engine, a quiet simulated SDK, and the log lines a test produced.
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/device/NativeCallLog.h"
#include "engine/device/SimulatedNativeSdk.h"
#include "support/EngineFixture.h"

namespace vtest {

struct LoggedLine {
    engine::LogType type;
    std::string text;
};

class DeviceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::NativeCallLog::Close();
        // This instance is shared between tests, so it is reset both here and in TearDown to keep
        // calls and waiting answers from leaking.
        sdk = engine::SimulatedNativeSdk::Default();
        sdk->Reset();
        engine::Log::AddThreadedHook([this](const std::string& c, const std::string&, engine::LogType t) {
            std::lock_guard lock(mutex);
            lines.push_back({t, c});
        });
    }
    void TearDown() override {
        engine::NativeCallLog::Close();
        sdk->Reset();
        EngineTest::TearDown();
    }
    std::vector<LoggedLine> Lines(engine::LogType type) {
        // The hook may run on any logging thread, so reading takes the same mutex and hands out a
        // copy.
        std::lock_guard lock(mutex);
        std::vector<LoggedLine> out;
        for (auto& l : lines)
            if (l.type == type) out.push_back(l);
        return out;
    }

    // A stand-in receiver: a scene object named "NativeReceiver" that keeps what it is sent.
    class Receiver : public engine::Behaviour {
    public:
        std::vector<std::pair<int, std::string>> got;  // (frame, message)
        void Awake() override {
            RegisterMessage("OnNativeCallBack",
                            [this](const std::string& m) { got.emplace_back(engine::Engine::Current().frameCount, m); });
        }
    };
    Receiver* MakeReceiver() {
        return engine::GameObject::Create("NativeReceiver")->AddComponent<Receiver>();
    }
    std::vector<std::string> Texts(const Receiver* r) {
        std::vector<std::string> out;
        for (auto& [f, m] : r->got) out.push_back(m);
        return out;
    }

    std::shared_ptr<engine::SimulatedNativeSdk> sdk;
    std::mutex mutex;
    std::vector<LoggedLine> lines;
};

}  // namespace vtest
