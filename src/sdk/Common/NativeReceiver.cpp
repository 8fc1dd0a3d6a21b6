/*
 * Takes text messages from the native side on one lasting game object, splits them into fields and
 * routes them by the first field to the ad, login or anti-addiction manager. A handler set in
 * NativeMsgHandlers receives its kind of message in place of the manager. Awake sets INSTANCE and
 * OnDestroy clears it, while instance() makes the object on demand.
 */
#include "sdk/Common/NativeReceiver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "sdk/Ad/AdMgr.h"
#include "sdk/AntiAddiction/AntiAddictionMgr.h"
#include "sdk/Common/NativeMsgHelper.h"
#include "sdk/Login/LoginMgr.h"
#include "sdk/Utils/JsonUtil.h"
#include "sdk/Utils/ZavLogger.h"
#include "util/ProcessWide.h"

namespace ZavSDK::Scripts::Common {

using AntiAddiction::Constants::AntiEventHelper;
using Login::Model::SignCallBackMsg;
using Utils::JsonUtil;
using Utils::ZavLogger;

NativeReceiver* NativeReceiver::instance() {
    if (!INSTANCE) {
        auto* go = engine::GameObject::Create(OBJECT_NAME);
        // INSTANCE is not assigned here: the return below relies on Awake having run inside
        // AddComponent.
        go->AddComponent<NativeReceiver>();
    }
    return INSTANCE.get();
}

void NativeReceiver::Awake() {
    if (INSTANCE && INSTANCE.get() != this) {
        // A receiver placed in a later scene: the first one stays. Until this object is gone
        // at the end of the frame, whatever reaches it goes to the live receiver.
        RegisterMessage(CALLBACK_METHOD, [](const std::string& msg) {
            // INSTANCE is looked up when a message arrives, not at registration, so a message is
            // dropped if the first receiver has gone by then.
            if (INSTANCE) INSTANCE->OnNativeCallBack(msg);
        });
        engine::Object::Destroy(gameObject());
        return;
    }
    INSTANCE = this;
    // A receiver placed in a scene may bear another name; this gives it the same one as an object
    // made by instance().
    gameObject()->set_name(OBJECT_NAME);
    engine::Object::DontDestroyOnLoad(gameObject());
    RegisterMessage(CALLBACK_METHOD, [this](const std::string& msg) { OnNativeCallBack(msg); });
}

void NativeReceiver::OnDestroy() {
    // A surplus receiver is destroyed too, and the comparison keeps it from clearing the live one.
    if (INSTANCE.get() == this) INSTANCE.reset();
}

// Empty fields are kept because callers go by position: if the separator were #, "a##b" would give
// "a", "" and "b". An empty message gives one empty field, and a trailing separator adds one.
std::vector<std::string> NativeReceiver::Split(const std::string& msg) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t at = msg.find(SPLIT_CODE, start);
        if (at == std::string::npos) {
            fields.push_back(msg.substr(start));
            return fields;
        }
        fields.push_back(msg.substr(start, at - start));
        // Stepping by one relies on SPLIT_CODE being a single character.
        start = at + 1;
    }
}

void NativeReceiver::OnNativeCallBack(const std::string& msg) {
    // A login message carries the player's sign-in token; the log gets the message without it.
    ZavLogger::LogWarningFormat("ZavSDK NativeReceiver ====> OnNativeCallBack Msg: {0}", JsonUtil::MaskTokens(msg));
    auto fields = Split(msg);
    if (fields.empty()) return;
    try {
        switch (NativeMsgHelper::GetMsgType(fields[0])) {
            case NativeMsgType::INVALID:
                ZavLogger::LogWarningFormat("ZavSDK NativeReceiver ====> OnNativeCallBack: INVALID Msg: {0}",
                                            JsonUtil::MaskTokens(msg));
                return;
            // Fields are kind, ad name, event name, placement id and an optional extra. Three
            // fields are dropped silently, four go out with empty extra, and anything after the
            // fifth is not read.
            case NativeMsgType::AD: {
                if (fields.size() < 4) return;
                const std::string extra = fields.size() > 4 ? fields[4] : std::string();
                if (NativeMsgHandlers::onAdEvent) NativeMsgHandlers::onAdEvent(fields[1], fields[2], fields[3], extra);
                else Ad::Mgr::AdMgr::OnAdEvent(fields[1], fields[2], fields[3], extra);
                return;
            }
            case NativeMsgType::LOGIN: {
                if (fields.size() < 2) return;
                // Details that do not parse still count as an answer: the handler gets an empty
                // result and LoginMgr a null pointer.
                auto result = JsonUtil::ToObject<SignCallBackMsg>(fields[1], false);
                if (NativeMsgHandlers::onLoginMsg) NativeMsgHandlers::onLoginMsg(result);
                else Login::Mgr::LoginMgr::OnNativeCallBack(result ? &*result : nullptr);
                return;
            }
            case NativeMsgType::ANTI_ADDICTION: {
                if (fields.size() < 2) return;
                const std::string extra = fields.size() >= 3 ? fields[2] : std::string();
                // Converted before the choice of receiver, so handler and manager both see the
                // type, NONE for an unknown name.
                auto type = AntiEventHelper::GetEventType(fields[1]);
                if (NativeMsgHandlers::onAntiEvent) NativeMsgHandlers::onAntiEvent(type, extra);
                else AntiAddiction::Mgr::AntiAddictionMgr::OnAntiAddictionEvent(type, extra);
                return;
            }
        }
    } catch (const std::exception& e) {
        // A listener's failure is the listener's: it reaches the engine log, the game goes on.
        engine::Log::Exception(e);
    }
}

}  // namespace ZavSDK::Scripts::Common

// Reset between engines in one process (util/ProcessWide.h).
namespace {
// With the handlers cleared, messages go to the managers again.
[[maybe_unused]] const bool kProcessWideReset =
    Framework::Utilities::ProcessWide::Register("NativeMsgHandlers", [] {
        ZavSDK::Scripts::Common::NativeMsgHandlers::onAdEvent = nullptr;
        ZavSDK::Scripts::Common::NativeMsgHandlers::onLoginMsg = nullptr;
        ZavSDK::Scripts::Common::NativeMsgHandlers::onAntiEvent = nullptr;
    });
}  // namespace
