/*
 * Reads two configuration records from data assets, passes them to the Java helper as JSON and
 * then starts the managers. The static initObj and adObj link the steps: SDKPostInit fills them
 * and SDKInit reads them, so loading has to come first. A configuration that cannot be loaded
 * costs only its own native call; the rest of the start goes on.
 */
#include "sdk/Common/NativeMgr.h"

#include "engine/device/JavaClass.h"
#include "engine/resources/DataAsset.h"
#include "engine/resources/Resources.h"
#include "sdk/Ad/AdMgr.h"
#include "sdk/Common/NativeReceiver.h"
#include "sdk/Event/EventMgr.h"
#include "sdk/Integration/NativeConfig.h"
#include "sdk/NativeTool/NativeToolMgr.h"
#include "sdk/Utils/JsonUtil.h"
#include "sdk/Utils/ZavLogger.h"
#include "util/ProcessWide.h"

namespace ZavSDK::Scripts::Common {

using Integration::SDKConfig::NativeAdConfig;
using Integration::SDKConfig::NativeConfig;
using Integration::SDKConfig::NativeInitConfig;
using Utils::JsonUtil;
using Utils::ZavLogger;

namespace {

constexpr const char* SDK_HELPER = "com.zav.zav_library.SDKHelper";

// The record of the data asset at `path`, if the asset is one of type T. An asset of T whose
// members do not fit T is treated as a wrongly typed asset.
template <class T>
std::optional<T> LoadConfig(const std::string& path) {
    auto* asset = engine::Resources::Load<engine::DataAsset>(path);
    // A missing asset or one of another type yields nullopt without a log here; only a matching
    // type whose members fail to read is warned about below.
    if (!asset || asset->dataType() != T::kTypeName) return std::nullopt;
    try {
        T record;
        Utils::ReadRecord(asset->data(), record);
        return record;
    } catch (const std::exception& e) {
        ZavLogger::LogWarningFormat("ZavSDK NativeMgr ===> {0} is no valid {1}: {2}", path, T::kTypeName, e.what());
        return std::nullopt;
    }
}

}  // namespace

void NativeMgr::Init() {
    // The receiver comes first so that an answer to a later step finds an object to arrive at.
    NativeReceiver::instance()->Init();
    SDKPostInit();
    SDKInit();
    NativeTool::Mgr::NativeToolMgr::INSTANCE.Init();
    Ad::Mgr::AdMgr::INSTANCE.Init();
    Event::Mgr::EventMgr::INSTANCE.Init();
}

void NativeMgr::SDKPostInit() {
    // The assignment also stores a failed load: if a repeated Init finds no asset, the earlier
    // configuration is gone.
    initObj = LoadConfig<NativeInitConfig>(
        NativeConfig::Join(NativeConfig::ANDROID_CONFIG_LOAD_FOLDER, NativeConfig::INIT_CONFIG_ANDROID_DEFAULT_NAME));
    adObj = LoadConfig<NativeAdConfig>(
        NativeConfig::Join(NativeConfig::ANDROID_CONFIG_LOAD_FOLDER, NativeConfig::AD_CONFIG_ANDROID_DEFAULT_NAME));
}

void NativeMgr::SDKInit() {
    if (NativeConfig::IS_EDITOR) {
        ZavLogger::Log("ZavSDK NativeMgr ===> Is Editor And DoNothing");
        return;
    }
    engine::JavaClass helper(SDK_HELPER);
    if (adObj) helper.CallStatic("SetAdConfig", JsonUtil::ToString(*adObj));
    else ZavLogger::LogError("无法加载有效adObj配置！");
    // Checked apart from adObj, so Init is still called when the ad configuration is absent.
    if (initObj) helper.CallStatic("Init", JsonUtil::ToString(*initObj));
    else ZavLogger::LogError("无法加载有效initObj配置！");
}

}  // namespace ZavSDK::Scripts::Common

// Reset between engines in one process (util/ProcessWide.h).
namespace {
// Empties both records so that a new engine does not start with the previous one's configuration.
[[maybe_unused]] const bool kProcessWideReset =
    Framework::Utilities::ProcessWide::Register("NativeMgr", [] {
        ZavSDK::Scripts::Common::NativeMgr::initObj.reset();
        ZavSDK::Scripts::Common::NativeMgr::adObj.reset();
    });
}  // namespace
