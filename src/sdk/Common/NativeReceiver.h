#pragma once
// The scene object the native side sends its answers to ("NativeReceiver", method
// OnNativeCallBack). It splits each "%"-separated message and hands it on by kind: ad
// messages to the ad manager, login messages to the login manager, anti-addiction messages
// to the anti-addiction manager. One receiver lives for the whole run and survives scene loads.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/AntiAddiction/AntiAddictionConstants.h"
#include "sdk/Login/SignCallBackMsg.h"

namespace ZavSDK::Scripts::Common {

// Where the receiver delivers each kind of message. Unset, a kind goes to its manager
// (AdMgr::OnAdEvent, LoginMgr::OnNativeCallBack, AntiAddictionMgr::OnAntiAddictionEvent); a
// handler set here takes its place.
struct NativeMsgHandlers {
    // (ad name, event name, placement id, extra JSON or empty text)
    static inline std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>
        onAdEvent;
    // The parsed sign-in result; absent when its JSON did not parse.
    static inline std::function<void(const std::optional<Login::Model::SignCallBackMsg>&)> onLoginMsg;
    // (event type, extra JSON or empty text)
    static inline std::function<void(AntiAddiction::Constants::AntiEventType, const std::string&)> onAntiEvent;
};

class NativeReceiver final : public engine::Behaviour {
public:
    static constexpr char SPLIT_CODE = '%';
    static constexpr const char* OBJECT_NAME = "NativeReceiver";
    static constexpr const char* CALLBACK_METHOD = "OnNativeCallBack";

    // The live receiver (null once destroyed).
    static inline engine::Ref<NativeReceiver> INSTANCE;
    // The receiver, made on a new scene object on first use.
    static NativeReceiver* instance();

    // Start-up hook; the receiver needs nothing more than to exist.
    void Init() {}
    // The entry point the native side calls by name.
    void OnNativeCallBack(const std::string& msg);

    // The message's fields: split at every SPLIT_CODE, empty fields kept, no escaping.
    static std::vector<std::string> Split(const std::string& msg);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ZavSDK::Scripts::Common
