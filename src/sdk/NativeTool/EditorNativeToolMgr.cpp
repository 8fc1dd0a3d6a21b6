#include "sdk/NativeTool/EditorNativeToolMgr.h"

#include <cstdio>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"

namespace ZavSDK::Scripts::NativeTool::Mgr {

void EditorNativeToolMgr::DoQuitApplication() { engine::Application::Quit(); }

std::string EditorNativeToolMgr::GetDevicesId() {
    std::string id = engine::PlayerPrefs::GetString(UUID_KEY);
    if (id.empty()) id = NewGuid();
    engine::PlayerPrefs::SetString(UUID_KEY, id);
    return id;
}

std::string EditorNativeToolMgr::NewGuid() {
    // Not the game's seeded generator: a device id must differ between machines, and drawing
    // it must not shift the random sequence a seeded run depends on.
    std::random_device entropy;
    std::mt19937_64 gen((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
    uint64_t hi = gen(), lo = gen();
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace ZavSDK::Scripts::NativeTool::Mgr
