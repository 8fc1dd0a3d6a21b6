#pragma once
// The three version tables of the asset layers (packaged, patch, remote) and the hot update:
// version file, signed asset list, downloads with retries, and the batch saved all at once
// into the patch folder (archives unpacked) through a journal, then "AssetsUpdated".
//
// The save (checking the digests streamed with the downloads, staging, unpacking, hashing the
// unpacked files, flushing, the journalled switch-in) runs on a background thread; the main
// thread then swaps the tables and publishes at one instant. Every update ends with one outcome
// line.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetManifest.h"
#include "assets/AssetTable.h"
#include "assets/UpdateStatus.h"
#include "engine/async/Cancellation.h"
#include "engine/core/LifeToken.h"
#include "engine/async/Task.h"

namespace Framework {

using ByteArray = std::vector<uint8_t>;

// One downloaded asset on its way into the patch folder. `digest` is the SHA-256 hashed while
// the body arrived (empty: it is computed at save time).
struct DownloadedAsset {
    AssetItemConfig item;
    ByteArray bytes;
    std::string digest;
};

// Cancellable: a service reset while its update runs ends the update's tasks at their next
// await instead of resuming them into the freed service.
class AssetService : public engine::Cancellable {
public:
    // Script handles to the service (Service.ASSET/LOADER) read as destroyed once it is reset.
    engine::LifeToken lifeToken;
    // Attempts per asset in one run: the first pass and two retry passes.
    static constexpr int DOWNLOAD_ATTEMPTS = 3;

    AssetService();
    ~AssetService();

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
    // Saves a batch (items in download order), archives unpacked, then publishes
    // "AssetsUpdated"; false when it was refused or failed, in which case nothing of it was
    // written. The run's outcome is set either way.
    engine::Task<bool> SavePatchAssets(std::vector<DownloadedAsset> updatedAssets);
    // Saves one asset as it is (no unpacking, no event).
    engine::Task<bool> SavePatchAsset(AssetItemConfig asset, ByteArray bytes);
    void SavePatchManifest();

    bool HasRemoteUpdate(const std::string& assetId) const;
    bool HasPatchUpdate(const std::string& assetId) const;
    bool HasPatchLuaUpdate() const { return HasPatchUpdate("assets/Lua.zip"); }
    // Whether a file of the patch folder (a patched asset, or a file unpacked from a patched
    // archive) is newer than what the build ships: the version comparison of the entry it
    // belongs to. A file no entry accounts for is not a patch.
    bool HasPatchUpdateFor(const std::string& patchFile) const;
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
    struct SaveResult;
    // The verified asset list and its version file being written to the remote cache: empty
    // text when written, else why not.
    using ListCaching = std::shared_ptr<engine::Task<std::string>>;
    static engine::Task<std::string> CacheRemoteList(std::string listText, std::string versionText);
    // The remote table and the pass list from a verified list.
    void ApplyRemoteList(const AssetConfigModel& model);
    void UpdatePatchAssets(UpdateCallback updateCallback, ListCaching listCached);
    engine::Task<void> FinishOnceCached(UpdateCallback updateCallback, ListCaching listCached);
    // Gives the run up when the list could not be cached; true when it was.
    bool ListCachedOrGiveUp(const std::string& cacheError);
    void StartDownload(const std::shared_ptr<Run>& run, const AssetItemConfig& item, std::vector<AssetItemConfig>* passList);
    void PassEnd(const std::shared_ptr<Run>& run);
    engine::Task<void> SaveRun(std::shared_ptr<Run> run);
    // The one save path: stage (unpacking archives when `unpack`), prepare and switch in.
    engine::Task<SaveResult> Save(std::vector<DownloadedAsset> batch, bool unpack);
    engine::Task<void> VerifyPatchedArchives();
    void Finish(UpdateOutcome outcome, UpdateGiveUpReason reason, const std::string& detail);
    void GiveUp(UpdateGiveUpReason reason, const std::string& detail) { Finish(UpdateOutcome::GaveUp, reason, detail); }
    static bool IsArchive(const std::string& path);
    static double Timeout();
    static void Step(const std::string& name, const std::string& state);

    UpdateStatus _status;
    std::vector<std::function<void(const UpdateStatus&)>> _listeners;
    bool _versionFileInvalid = false;
    std::string _versionFileError;
    std::string _lastFetchError;
    // Callbacks of requests still in flight hold it weakly and do nothing once it is gone.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace Framework
