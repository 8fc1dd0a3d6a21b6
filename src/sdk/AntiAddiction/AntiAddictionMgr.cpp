/*
 * Turns each step of the native flow into one report and hands it to the listeners, which are held
 * in a single process-wide list. Both event entries meet in the typed overload, which attaches the
 * login data before it calls the list.
 */
#include "sdk/AntiAddiction/AntiAddictionMgr.h"

#include "sdk/Utils/JsonUtil.h"
#include "util/ProcessWide.h"

namespace ZavSDK::Scripts::AntiAddiction::Mgr {

using Constants::AntiEventHelper;
using Model::ZavAALoginSuccessData;
using Utils::JsonUtil;

void AntiAddictionMgr::AddListener(const ZavAntiAddictionDelegate& listener) { ON_ANTI_ADDICTION_CALL_BACK.Add(listener); }

void AntiAddictionMgr::RemoveListener(const ZavAntiAddictionDelegate& listener) {
    ON_ANTI_ADDICTION_CALL_BACK.Remove(listener);
}

void AntiAddictionMgr::ClearListener() { ON_ANTI_ADDICTION_CALL_BACK.Clear(); }

void AntiAddictionMgr::OnAntiAddictionEvent(const std::string& eventName, const std::string& extraMsg) {
    OnAntiAddictionEvent(AntiEventHelper::GetEventType(eventName), extraMsg);
}

// Extra text counts only for ON_PROCESS_COMPLETE; with ON_USER_LOGIN, even a readable {"uid":"7"}
// leaves loginData empty.
void AntiAddictionMgr::OnAntiAddictionEvent(AntiEventType type, const std::string& extraMsg) {
    ZavAntiAddictionCallBack report;
    report.type = type;
    // Details that do not parse are logged by JsonUtil; the report goes out without them.
    if (type == AntiEventType::ON_PROCESS_COMPLETE && !extraMsg.empty())
        report.loginData = JsonUtil::ToObject<ZavAALoginSuccessData>(extraMsg, false);
    if (!ON_ANTI_ADDICTION_CALL_BACK.empty()) ON_ANTI_ADDICTION_CALL_BACK.Invoke(report);
}

}  // namespace ZavSDK::Scripts::AntiAddiction::Mgr

// Reset between engines in one process (util/ProcessWide.h).
namespace {
// ClearListener is enough as the reset because the listener list is the only state the class
// keeps.
[[maybe_unused]] const bool kProcessWideReset =
    Framework::Utilities::ProcessWide::Register("AntiAddictionMgr", &ZavSDK::Scripts::AntiAddiction::Mgr::AntiAddictionMgr::ClearListener);
}  // namespace
