/*
 * Forwards device queries and the quit request to one shared implementation, picked at compile
 * time by the platform macro, with the editor version as the fallback. Init has to be called
 * before the other calls, because the Android implementation answers empty until then, and again
 * after a reset, which installs an uninitialised object.
 */
#include "sdk/NativeTool/NativeToolMgr.h"

#include "sdk/NativeTool/AndroidNativeToolMgr.h"
#include "sdk/NativeTool/EditorNativeToolMgr.h"
#include "sdk/NativeTool/iOSNativeToolMgr.h"
#include "util/ProcessWide.h"

namespace ZavSDK::Scripts::NativeTool::Mgr {

std::shared_ptr<INativeToolMgr> NativeToolMgr::MakePlatformToolMgr() {
#if defined(VANTAGE_SDK_PLATFORM_ANDROID)
    return std::make_shared<AndroidNativeToolMgr>();
#elif defined(VANTAGE_SDK_PLATFORM_IOS)
    return std::make_shared<iOSNativeToolMgr>();
#else
    return std::make_shared<EditorNativeToolMgr>();
#endif
}

NativeToolMgr NativeToolMgr::INSTANCE;
std::shared_ptr<INativeToolMgr> NativeToolMgr::MGR = NativeToolMgr::MakePlatformToolMgr();

std::shared_ptr<INativeToolMgr> NativeToolMgr::Mgr() {
    if (!MGR) MGR = MakePlatformToolMgr();
    return MGR;
}

void NativeToolMgr::Init() { Mgr()->Init(); }
bool NativeToolMgr::IsNotchScreen() { return Mgr()->IsNotchScreen(); }
void NativeToolMgr::DoQuitApplication() { Mgr()->DoQuitApplication(); }
std::string NativeToolMgr::GetDevicesId() { return Mgr()->GetDevicesId(); }

}  // namespace ZavSDK::Scripts::NativeTool::Mgr

// Reset between engines in one process (util/ProcessWide.h).
namespace {
// Registration happens as a side effect of initialising this constant; its value is not read.
[[maybe_unused]] const bool kProcessWideReset =
    Framework::Utilities::ProcessWide::Register("NativeToolMgr", &ZavSDK::Scripts::NativeTool::Mgr::NativeToolMgr::ResetForNewProcess);
}  // namespace
