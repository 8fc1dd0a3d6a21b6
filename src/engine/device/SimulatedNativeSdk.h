#pragma once
// The publisher's native SDK as this build answers it: every class and method the game may
// call through the Java bridge exists with its real signature, every call is recorded in
// order, and the SDK's answers (ads, login, anti-addiction) go back as "%"-separated texts to
// the scene object "NativeReceiver", method "OnNativeCallBack", on a later frame and on the
// main thread, through the engine's call-by-name.
//
// Everything the simulated device does lives in this class, so a real device bridge replaces
// it by JavaBridge::Install without any change to the game.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/device/JavaBridge.h"

namespace engine {

class Behaviour;

// Make it with std::make_shared: its frame pump holds it weakly.
class SimulatedNativeSdk final : public JavaBridge, public std::enable_shared_from_this<SimulatedNativeSdk> {
public:
    // Class names of the native SDK.
    static constexpr const char* SDK_HELPER = "com.zav.zav_library.SDKHelper";
    static constexpr const char* AD_HELPER = "com.zav.zav_library.ad.AdHelper";
    static constexpr const char* EVENT_HELPER = "com.zav.zav_library.event.EventHelper";
    static constexpr const char* ADDITIONAL_HELPER = "com.zav.zav_library.NativeAdditionalHelper";
    static constexpr const char* LOGIN_MGR = "com.wuxo.login.entity.LoginMgr";
    static constexpr const char* TOOL_MGR = "com.wuxo.unitool.NativeToolMgr";
    // Where the answers go.
    static constexpr const char* RECEIVER_OBJECT = "NativeReceiver";
    static constexpr const char* RECEIVER_METHOD = "OnNativeCallBack";

    struct CallRecord {
        int frame = 0;
        JavaCall call;
        bool taken = false;  // false when no method took the call (unknown name or signature)
    };

    SimulatedNativeSdk();
    ~SimulatedNativeSdk() override;

    // The simulated SDK of this process (the bridge in use unless another is installed).
    static std::shared_ptr<SimulatedNativeSdk> Default();

    void CheckClass(const std::string& className, bool instanceField) override;
    JavaResult Invoke(const JavaCall& call, JavaReturn expected) override;

    // --- What the device saw ----------------------------------------------------------------
    std::vector<CallRecord> calls() const;
    void ClearCalls();
    // The answers queued and not yet delivered.
    std::vector<std::string> pendingMessages() const;
    std::optional<std::string> adConfig() const;
    std::optional<std::string> initConfig() const;
    std::string userId() const;  // from NativeAdditionalHelper.SetUserId
    // The analytics user properties as user_set / user_setOnce / user_add / user_append /
    // user_unset / user_delete left them.
    nlohmann::ordered_json userProperties() const;
    // A stable id of this machine, as GetDevicesId gives it.
    static std::string DeviceId();

    // --- How the device behaves -------------------------------------------------------------
    // Loads of this placement fail with OnAdLoadFailed and {"code","msg"}.
    void SetLoadFailure(const std::string& placementId, int code, const std::string& msg);
    // With a revenue above 0, every shown ad also reports OnAdImpression and
    // onAdRevenuePained with {"revenue","unitId"}; 0 (the default) reports neither.
    void SetRevenuePerShow(double revenue);
    // Queues a raw answer for the receiver (what any native flow does).
    void Send(std::string message);
    // Delivers the answers due at `frame` (the simulator's pump calls this every frame).
    void DeliverDue(int frame);
    // Forgets calls, state, queued answers and settings.
    void Reset();

private:
    struct Method;
    struct ClassSpec;
    struct Pending {
        int dueFrame;
        std::string text;
    };

    void BuildTable();
    void Queue(std::string message);  // under lock
    void EnsurePump();                // main thread, without lock
    void DropAnswersOfAGoneEngine();  // under lock

    // Ads.
    void AdLoad(const char* adName, const std::string& id);
    void AdShow(const char* adName, const std::string& id, bool rewarded, bool consumes, std::set<std::string>* shown);
    void AdHide(const char* adName, const std::string& id, std::set<std::string>& shown);
    // Login.
    void LoginAnswer(int type, bool state, const std::string& token, int errorCode, const std::string& errorMsg);

    mutable std::mutex mutex_;
    std::map<std::string, ClassSpec> classes_;
    std::vector<CallRecord> calls_;
    std::vector<Pending> pending_;
    Ref<Behaviour> pump_;

    std::optional<std::string> adConfig_, initConfig_;
    std::set<std::string> loaded_, bannersShown_, nativesShown_;
    std::map<std::string, std::pair<int, std::string>> loadFailures_;
    double revenuePerShow_ = 0;
    std::string userId_;
    nlohmann::ordered_json userProperties_ = nlohmann::ordered_json::object();
    bool loginReady_ = false;
    std::set<int> loginTypes_;
    std::map<int, std::string> tokens_;
    int tokenCounter_ = 0;
};

}  // namespace engine
