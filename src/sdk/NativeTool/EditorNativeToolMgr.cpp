/*
 * Quits through the engine and keeps a device id in the player preferences, generating a GUID only
 * when the stored text is empty.
 */
#include "sdk/NativeTool/EditorNativeToolMgr.h"

#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "util/Guid.h"

namespace ZavSDK::Scripts::NativeTool::Mgr {

void EditorNativeToolMgr::DoQuitApplication() { engine::Application::Quit(); }

std::string EditorNativeToolMgr::GetDevicesId() {
    std::string id = engine::PlayerPrefs::GetString(UUID_KEY);
    if (id.empty()) id = NewGuid();
    // Written on each call, even when the id was already stored.
    engine::PlayerPrefs::SetString(UUID_KEY, id);
    return id;
}

std::string EditorNativeToolMgr::NewGuid() { return Framework::Utilities::NewGuid(); }

}  // namespace ZavSDK::Scripts::NativeTool::Mgr
