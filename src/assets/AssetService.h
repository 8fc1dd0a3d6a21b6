#pragma once
// The three version tables of the asset layers (packaged, patch, remote) and the hot update:
// version file, signed asset list, downloads with retries, and the batch saved all at once
// into the patch folder (archives unpacked) through a journal, then "AssetsUpdated".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetManifest.h"
#include "assets/AssetTable.h"
#include "assets/UpdateStatus.h"
#include "engine/async/Task.h"

namespace Framework {

using ByteArray = std::vector<uint8_t>;

class AssetService {
public:
    static constexpr const char* JSON_SUFFIX = ".json";
    static constexpr const char* VERSION_FILE = "manifest";
    static constexpr const char* MANIFEST_FILE = "asset-version";
    static constexpr const char* VERSION_FILE_NAME = "manifest.json";
    static constexpr const char* MANIFEST_FILE_NAME = "asset-version.json";
    static constexpr const char* LOCAL_PATH = "Assets/FPS/Res/HotFix/";
    // The persistent data folder followed by "/patch/" and "/remote/".
    static std::string CACHE_PATCH_DIR();
    static std::string CACHE_REMOTE_DIR();

    static std::string RemotePath();
    static std::string GetRemoteUri(const std::string& assetPath);
    static std::string GetLocalUri(const std::string& assetPath);
    static std::string GetLocalConfigUri(const std::string& name);
    static std::string GetPatchCacheUri(const std::string& assetPath);
    static std::string GetRemoteCacheUri(const std::string& assetPath);

    // Launch steps go to the analytics facade, which sits above this layer; the launch sets
    // the sink (EventManager::LogLaunchOperate). Without one, steps are dropped.
    using LaunchStepSink = std::function<void(const std::string& name, const std::string& state)>;
    static void SetLaunchStepSink(LaunchStepSink sink);

    using UpdateCallback = std::function<void(float progress)>;

    engine::Task<void> Initialize();
    engine::Task<void> CheckUpdate(UpdateCallback updateCallback);
    engine::Task<void> LoadLocalManifest();
    engine::Task<void> LoadPatchManifest();
    engine::Task<void> LoadRemoteManifest();
    engine::Task<std::optional<ByteArray>> CheckRemoteVersion();
    engine::Task<std::optional<ByteArray>> DownloadRemoteManifest();
    void UpdatePatchAssets(UpdateCallback updateCallback);
    // Downloads one asset of the remote table and saves it to the patch layer at once.
    engine::Task<bool> DownloadAsset(std::string assetId);
    // Saves a batch (items in download order); false when it was refused or failed, in which
    // case nothing of it was written.
    bool SavePatchAssets(const std::vector<std::pair<AssetItemConfig, ByteArray>>& updatedAssets);
    bool SavePatchAsset(const AssetItemConfig& asset, const ByteArray& bytes);
    void SavePatchManifest();

    bool HasRemoteUpdate(const std::string& assetId) const;
    bool HasPatchUpdate(const std::string& assetId) const;
    bool HasPatchLuaUpdate() const { return HasPatchUpdate("assets/Lua.zip"); }
    const AssetItemConfig* GetPatchVersion(const std::string& assetId) const { return patchVersions.Find(assetId); }
    const AssetItemConfig* GetRemoteVersion(const std::string& assetId) const { return remoteVersions.Find(assetId); }

    // How the last CheckUpdate run ended; listeners hear it once per run when it finishes.
    const UpdateStatus& updateStatus() const { return _status; }
    void AddUpdateFinishedListener(std::function<void(const UpdateStatus&)> listener);

    AssetTable localVersions;
    AssetTable patchVersions;
    AssetTable remoteVersions;
    std::vector<AssetItemConfig> patchingAssets;

private:
    struct Run;
    void StartDownload(const std::shared_ptr<Run>& run, const AssetItemConfig& item, std::vector<AssetItemConfig>* passList);
    void PassEnd(const std::shared_ptr<Run>& run);
    void Finish(UpdateOutcome outcome, UpdateGiveUpReason reason, const std::string& detail);
    void GiveUp(UpdateGiveUpReason reason, const std::string& detail) { Finish(UpdateOutcome::GaveUp, reason, detail); }
    static bool IsArchive(const std::string& path);
    static double Timeout();
    bool CheckIntegrity(const AssetItemConfig& item, const ByteArray& bytes, std::string* error) const;
    static void Step(const std::string& name, const std::string& state);

    UpdateStatus _status;
    std::vector<std::function<void(const UpdateStatus&)>> _listeners;
    bool _versionFileInvalid = false;
};

}  // namespace Framework
