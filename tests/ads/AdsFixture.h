#pragma once
// A fresh engine per test, the simulated native SDK forgotten, and the SDK managers back to
// their device (Android) forms with no listeners, so tests do not hear each other.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/SimulatedNativeSdk.h"
#include "sdk/Ad/AdMgr.h"
#include "sdk/Ad/AndroidAdMgr.h"
#include "sdk/AntiAddiction/AntiAddictionMgr.h"
#include "sdk/Common/NativeReceiver.h"
#include "sdk/Event/AndroidEventMgr.h"
#include "sdk/Event/EventMgr.h"
#include "sdk/Integration/NativeConfig.h"
#include "sdk/Login/AndroidLoginMgr.h"
#include "sdk/Login/LoginMgr.h"
#include "support/EngineFixture.h"
#include "util/ProcessWide.h"

namespace ads_test {

using ZavSDK::Scripts::Ad::Constants::AdEventType;
using ZavSDK::Scripts::Ad::Constants::AdType;
using ZavSDK::Scripts::Ad::Mgr::AdMgr;
using ZavSDK::Scripts::Ad::Model::ZavAdCallBack;
using ZavSDK::Scripts::Ad::Model::ZavAdDelegate;

// The engine log's lines during a test.
class LogCapture {
public:
    struct Line {
        engine::LogType type;
        std::string text;
    };
    // The hook's lambda holds this object's address and appends to lines, so recording covers
    // exactly the object's lifetime.
    LogCapture() {
        id_ = engine::Log::AddMainThreadHook(
            [this](const std::string& msg, const std::string&, engine::LogType type) { lines.push_back({type, msg}); });
    }
    // Without the removal, the next log message would be written into a destroyed object.
    ~LogCapture() { engine::Log::RemoveHook(id_); }
    // A copy would carry the same hook id and remove it a second time, while the lambda went on
    // writing to the first object.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& part) const { return Count(part) > 0; }
    // Counts lines, not occurrences: a line that holds the part twice adds one.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.text.find(part) != std::string::npos) ++n;
        return n;
    }
    // The lines that hold `part`, in order.
    std::vector<std::string> With(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.text.find(part) != std::string::npos) out.push_back(l.text);
        return out;
    }
    std::vector<Line> lines;

private:
    int id_ = 0;
};

inline void ResetSdkState() {
    engine::SimulatedNativeSdk::Default()->Reset();
    Framework::Utilities::ProcessWide::ResetAll();
    // These tests drive the Android implementations whatever the build's platform.
    AdMgr::AD_MGR = std::make_shared<ZavSDK::Scripts::Ad::Mgr::AndroidAdMgr>();
    ZavSDK::Scripts::Event::Mgr::EventMgr::EVENT_MGR = std::make_shared<ZavSDK::Scripts::Event::Mgr::AndroidEventMgr>();
    ZavSDK::Scripts::Login::Mgr::LoginMgr::MGR = std::make_shared<ZavSDK::Scripts::Login::Mgr::AndroidLoginMgr>();
    ZavSDK::Scripts::Integration::SDKConfig::NativeConfig::LOG_ENABLE = true;
    ZavSDK::Scripts::Integration::SDKConfig::NativeConfig::IS_EDITOR = false;
}

// The built-in content, plus an empty scene "AdsEmpty" to load when a test needs the current
// scene gone.
inline std::filesystem::path ContentWithEmptyScene() {
    namespace fs = std::filesystem;
    // Removed again when the test program ends.
    struct TempDir {
        fs::path path;
        // Runs at program exit, as the one instance is static. The error_code form keeps a failed
        // removal from throwing out of a destructor, and remove_all deletes links without
        // following them, so the real content stays.
        ~TempDir() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    // The lambda is called on the spot, and a static is initialised once, so all tests share a
    // single folder.
    static const TempDir root{[] {
        fs::path dir = vtest::MakeTempDir("ads-content");
        fs::path real = VANTAGE_CONTENT_DIR;
        // "scenes" is left out because it must be a real folder: through a link, the extra scene
        // would be written into the real content.
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), dir / e.path().filename());
        fs::create_directories(dir / "scenes");
        for (const auto& e : fs::directory_iterator(real / "scenes"))
            fs::create_symlink(e.path(), dir / "scenes" / e.path().filename());
        // The temporary stream closes at the end of this statement, so the scene is on disk before
        // the path is handed out.
        std::ofstream(dir / "scenes" / "AdsEmpty.json") << "{\"objects\": []}\n";
        return dir;
    }()};
    return root.path;
}

class AdsTest : public vtest::EngineTest {
protected:
    engine::EngineSettings Settings() override {
        auto s = vtest::EngineTest::Settings();
        s.contentRoot = ContentWithEmptyScene();
        return s;
    }
    void SetUp() override {
        vtest::EngineTest::SetUp();
        ResetSdkState();
        // Created last, so lines from the engine start and the reset are not recorded and a test
        // begins with an empty log.
        log = std::make_unique<LogCapture>();
    }
    void TearDown() override {
        // The hook goes first, while the engine still runs, and the reset that follows is not
        // recorded.
        log.reset();
        ResetSdkState();
        vtest::EngineTest::TearDown();
    }
    engine::SimulatedNativeSdk& Sdk() { return *engine::SimulatedNativeSdk::Default(); }
    // The calls the simulated device took, as "Class.Method(args)" lines with the class's last
    // name part only.
    std::vector<std::string> CallTexts() {
        std::vector<std::string> out;
        for (const auto& r : Sdk().calls()) {
            // Without a dot rfind returns npos, and npos + 1 wraps to 0, which keeps the whole
            // name. "a.b.AdHelper" becomes "AdHelper".
            std::string cls = r.call.className.substr(r.call.className.rfind('.') + 1);
            std::string text = cls + "." + r.call.method + "(";
            for (size_t i = 0; i < r.call.args.size(); ++i) {
                if (i) text += ",";
                const auto& a = r.call.args[i];
                // An argument is a string, an int32_t or else a float; std::get throws for another
                // alternative. Floats print with six decimals, so 1.5 reads "1.500000".
                if (auto* s = std::get_if<std::string>(&a)) text += *s;
                else if (auto* n = std::get_if<int32_t>(&a)) text += std::to_string(*n);
                else text += std::to_string(std::get<float>(a));
            }
            out.push_back(text + ")");
        }
        return out;
    }
    std::unique_ptr<LogCapture> log;
};

// Collects reports as "TYPE/EVENT/place" texts, tagged with who heard them.
struct Heard {
    std::vector<std::string> lines;
    std::vector<ZavAdCallBack> reports;
    // The delegate keeps this object's address, so the Heard has to stay in place for as long as
    // the delegate can be called. Each call adds one entry to both lines and reports.
    ZavAdDelegate Listener(const std::string& tag) {
        return ZavAdDelegate([this, tag](const ZavAdCallBack& cb) {
            lines.push_back(tag + ":" + ZavSDK::Scripts::Ad::Constants::ToString(cb.type) + "/" +
                            ZavSDK::Scripts::Ad::Constants::ToString(cb.eventType) + "/" + cb.adPlaceId);
            reports.push_back(cb);
        });
    }
};

}  // namespace ads_test
