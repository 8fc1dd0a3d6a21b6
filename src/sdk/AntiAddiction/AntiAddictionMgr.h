#pragma once
// Delivers the progress of the native side's anti-addiction flow (the user logs in, is
// verified, the process completes with the user's id and adulthood) to its listeners. The
// flow itself runs on the native side when the init configuration enables it.
#include <string>

#include "sdk/AntiAddiction/AntiAddictionConstants.h"
#include "sdk/AntiAddiction/ZavAntiAddictionCallBack.h"

namespace ZavSDK::Scripts::AntiAddiction::Mgr {

using Constants::AntiEventType;
using Model::ZavAntiAddictionCallBack;
using Model::ZavAntiAddictionDelegate;
using Model::ZavAntiAddictionDelegateList;

class AntiAddictionMgr {
public:
    static inline ZavAntiAddictionDelegateList ON_ANTI_ADDICTION_CALL_BACK;

    static void AddListener(const ZavAntiAddictionDelegate& listener);
    // Removes one registration of the listener, if it is there.
    static void RemoveListener(const ZavAntiAddictionDelegate& listener);
    static void ClearListener();

    // The name is converted exactly (case-sensitive); any other name is NONE and still
    // delivered.
    static void OnAntiAddictionEvent(const std::string& eventName, const std::string& extraMsg);
    // The receiver's entry. With no listener the report is dropped.
    static void OnAntiAddictionEvent(AntiEventType type, const std::string& extraMsg);
};

}  // namespace ZavSDK::Scripts::AntiAddiction::Mgr
