#pragma once
// A fresh engine with the SDK layer back in its start state: the simulated SDK quiet, the
// switches as built, no message handlers, the build's platform managers; and the log lines
// the test produced.
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/NativeCallLog.h"
#include "engine/device/SimulatedNativeSdk.h"
#include "sdk/Common/NativeMgr.h"
#include "sdk/Common/NativeReceiver.h"
#include "sdk/Event/EventMgr.h"
#include "sdk/Integration/NativeConfig.h"
#include "sdk/NativeTool/NativeToolMgr.h"
#include "support/EngineFixture.h"
#include "util/ProcessWide.h"

namespace vtest {

// The defaulted comparison covers type and text, which lets tests compare whole lists of lines at
// once.
struct LoggedLine {
    engine::LogType type;
    std::string text;
    bool operator==(const LoggedLine&) const = default;
};

class SdkTest : public EngineTest {
protected:
    void SetUp() override {
        ResetSdk();
        EngineTest::SetUp();
        engine::Log::AddThreadedHook([this](const std::string& c, const std::string&, engine::LogType t) {
            std::lock_guard lock(mutex_);
            lines_.push_back({t, c});
        });
    }
    void TearDown() override {
        EngineTest::TearDown();
        ResetSdk();
    }
    static void ResetSdk() {
        using namespace ZavSDK::Scripts;
        engine::NativeCallLog::Close();
        engine::SimulatedNativeSdk::Default()->Reset();
        Integration::SDKConfig::NativeConfig::IS_EDITOR = false;
        Integration::SDKConfig::NativeConfig::LOG_ENABLE = true;
        Framework::Utilities::ProcessWide::ResetAll();
    }

    // Returns a copy made under the lock, so a caller can walk it while other threads go on
    // logging.
    std::vector<LoggedLine> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void ClearLines() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    // The calls the native side took, as "Class.method".
    static std::vector<std::string> NativeCalls() {
        std::vector<std::string> out;
        for (auto& c : engine::SimulatedNativeSdk::Default()->calls()) {
            // Keeps the part after the last dot, so "a.b.AdHelper" becomes "AdHelper". Without a
            // dot, rfind gives npos, npos + 1 wraps to 0 and the whole name is kept.
            std::string cls = c.call.className.substr(c.call.className.rfind('.') + 1);
            out.push_back(cls + "." + c.call.method);
        }
        return out;
    }
    static std::vector<engine::JavaArg> ArgsOf(size_t i) { return engine::SimulatedNativeSdk::Default()->calls().at(i).call.args; }
    // Fails loudly instead of reading something else: at() throws when the call or argument does
    // not exist, and std::get throws when the argument is not text.
    static std::string TextArg(size_t call, size_t arg) { return std::get<std::string>(ArgsOf(call).at(arg)); }

private:
    std::mutex mutex_;
    std::vector<LoggedLine> lines_;
};

}  // namespace vtest
