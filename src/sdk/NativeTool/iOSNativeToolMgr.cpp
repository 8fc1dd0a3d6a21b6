/*
 * Hands the quit request to the engine's Application, as the editor version does.
 */
#include "sdk/NativeTool/iOSNativeToolMgr.h"

#include "engine/core/Application.h"

namespace ZavSDK::Scripts::NativeTool::Mgr {

void iOSNativeToolMgr::DoQuitApplication() { engine::Application::Quit(); }

}  // namespace ZavSDK::Scripts::NativeTool::Mgr
