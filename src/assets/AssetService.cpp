#include "assets/AssetService.h"

#include <algorithm>
#include <filesystem>

#include "assets/AssetListVerifier.h"
#include "assets/GameConstant.h"
#include "assets/JsonUtil.h"
#include "assets/LoadService.h"
#include "assets/NetworkConstant.h"
#include "assets/PatchStore.h"
#include "assets/Service.h"
#include "assets/ZipUtil.h"
#include "engine/async/Awaiters.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Digest.h"
#include "engine/io/EventBus.h"
#include "net/HttpUtil.h"
#include "net/WebRequestResult.h"

namespace Framework {

namespace fs = std::filesystem;
using engine::Log;
using FPS::Scripts::Constant::CombinePath;
using FPS::Scripts::Constant::GameConstant;
using FPS::Scripts::Constant::NetworkConstant;
using FPS::Scripts::Utils::JsonUtil;
using Util::Web::HttpUtil;
using Util::Web::WebRequestResult;

namespace {

// One GET of a whole body, awaited; empty when the request fails.
engine::Task<std::optional<ByteArray>> FetchBytes(std::string uri, double timeout) {
    struct Pending {
        bool done = false, ok = false;
        ByteArray bytes;
    };
    auto p = std::make_shared<Pending>();
    auto result = std::make_shared<WebRequestResult>(
        WebRequestResult::ByteAction([p](const ByteArray& b) {
            p->done = p->ok = true;
            p->bytes = b;
        }),
        WebRequestResult::FailAction([p](int, const std::string&) { p->done = true; }));
    HttpUtil::Get(uri, result, std::nullopt, timeout);
    // A named awaiter: GCC 12 mishandles lambda temporaries inside a co_await expression.
    engine::WaitUntil downloaded([p] { return p->done; });
    co_await downloaded;
    if (!p->ok) co_return std::nullopt;
    co_return std::move(p->bytes);
}

AssetService::LaunchStepSink& StepSink() {
    static AssetService::LaunchStepSink sink;
    return sink;
}

std::string DataDir() { return engine::Application::persistentDataPath(); }

using Util::Web::BytesOf;
using Util::Web::TextOf;

// While downloads run, progress stays below what the launch rounds up to "complete" (0.995):
// only the save and its event may report 1.
constexpr float kInFlightCeiling = 0.99f;

}  // namespace

// --- Locations -------------------------------------------------------------------------

std::string AssetService::CACHE_PATCH_DIR() { return DataDir() + "/patch/"; }
std::string AssetService::CACHE_REMOTE_DIR() { return DataDir() + "/remote/"; }
std::string AssetService::RemotePath() { return NetworkConstant::REMOTE_PATH(); }
std::string AssetService::GetRemoteUri(const std::string& p) { return CombinePath(RemotePath(), p); }
std::string AssetService::GetLocalUri(const std::string& p) { return CombinePath(LOCAL_PATH, p); }
std::string AssetService::GetLocalConfigUri(const std::string& name) {
    return CombinePath(LOCAL_PATH, "Configs/" + name + ".json");
}
std::string AssetService::GetPatchCacheUri(const std::string& p) { return CombinePath(CACHE_PATCH_DIR(), p); }
std::string AssetService::GetRemoteCacheUri(const std::string& p) { return CombinePath(CACHE_REMOTE_DIR(), p); }

void AssetService::SetLaunchStepSink(LaunchStepSink sink) { StepSink() = std::move(sink); }
void AssetService::Step(const std::string& name, const std::string& state) {
    if (StepSink()) StepSink()(name, state);
}

double AssetService::Timeout() {
    // A setting so that tests of the stall path need not wait the full 30 seconds.
    if (engine::Engine::HasCurrent()) {
        std::string t = engine::Engine::Current().settings().Option("asset-timeout");
        if (!t.empty()) {
            try {
                double v = std::stod(t);
                if (v > 0) return v;
            } catch (const std::exception&) {
            }
            Log::Warning("AssetService, ignoring the asset-timeout setting \"" + t + "\"");
        }
    }
    return HttpUtil::WEB_REQUEST_TIMEOUT;
}

bool AssetService::IsArchive(const std::string& path) { return path.ends_with(".zip"); }

// --- Comparisons -----------------------------------------------------------------------

bool AssetService::HasPatchUpdate(const std::string& assetId) const {
    const AssetItemConfig* patch = patchVersions.Find(assetId);
    if (!patch) return false;
    const AssetItemConfig* local = localVersions.Find(assetId);
    int64_t localVersion = local ? local->version : -1;
    Log::Info(">>>>> HasPatchUpdate >> assetId:" + assetId + ", patchVersion:" + std::to_string(patch->version) +
              ", localVersion:" + std::to_string(localVersion));
    return patch->version > localVersion;
}

bool AssetService::HasRemoteUpdate(const std::string& assetId) const {
    const AssetItemConfig* remote = remoteVersions.Find(assetId);
    if (!remote) return false;
    const AssetItemConfig* local = localVersions.Find(assetId);
    const AssetItemConfig* patch = patchVersions.Find(assetId);
    return remote->version > (local ? local->version : -1) && remote->version > (patch ? patch->version : -1);
}

// --- Tables ------------------------------------------------------------------------------

engine::Task<void> AssetService::Initialize() {
    // A save interrupted by a kill or power loss is completed (or dropped) before anything
    // reads the patch layer.
    try {
        PatchStore(CACHE_PATCH_DIR()).Recover();
    } catch (const std::exception& e) {
        Log::Error(std::string("AssetService, cannot recover the patch folder: ") + e.what());
    }
    co_await LoadLocalManifest();
    co_await LoadPatchManifest();
    co_await LoadRemoteManifest();
}

engine::Task<void> AssetService::LoadLocalManifest() {
    auto text = co_await Service::LOADER().LoadStringAsync(GetLocalUri(MANIFEST_FILE_NAME), AssetLoadType::Local);
    if (!text || text->empty()) {
        Log::Warning("AssetService, LoadLocalManifest file is not existed or is empty");
        co_return;
    }
    auto model = JsonUtil::ToObject<AssetConfigModel>(*text);
    if (!model) co_return;
    for (const auto& item : model->items)
        if (IsUsableAssetPath(item.path)) localVersions.Set(item);
}

engine::Task<void> AssetService::LoadPatchManifest() {
    auto text = co_await Service::LOADER().LoadStringAsync(MANIFEST_FILE_NAME, AssetLoadType::Patch);
    if (!text || text->empty()) co_return;
    auto items = JsonUtil::ToObject<std::vector<AssetItemConfig>>(*text, false);
    if (!items) co_return;
    for (const auto& item : *items)
        if (IsUsableAssetPath(item.path)) patchVersions.Set(item);
}

engine::Task<void> AssetService::LoadRemoteManifest() {
    auto text = co_await Service::LOADER().LoadStringAsync(MANIFEST_FILE_NAME, AssetLoadType::Remote);
    if (!text || text->empty()) co_return;
    auto model = JsonUtil::ToObject<AssetConfigModel>(*text);
    if (!model) co_return;
    std::string error;
    if (!AssetListVerifier::Verify(*model, &error)) {
        // The cache is only written after a check, so this is damage or a key change: the
        // list cannot be trusted to name what to download.
        Log::Error("AssetService, cached asset list ignored: " + error);
        co_return;
    }
    remoteVersions.Clear();
    patchingAssets.clear();
    for (const auto& item : model->items) {
        if (!IsUsableAssetPath(item.path)) {
            // Items without a path name no asset; any other unusable path was refused before
            // the list was cached, so finding one here means the cache was altered.
            Log::Warning("AssetService, asset list item skipped: the path \"" + item.path + "\" names no asset");
            continue;
        }
        remoteVersions.Set(item);
    }
    // Later duplicates replace earlier ones, so decide on the final table, in list order.
    for (const auto& item : remoteVersions.values())
        if (HasRemoteUpdate(item.path)) patchingAssets.push_back(item);
}

// --- Version check and asset list ------------------------------------------------------

engine::Task<std::optional<ByteArray>> AssetService::CheckRemoteVersion() {
    _versionFileInvalid = false;
    Step("CheckRemoteVersion-Invoke ", "start");
    std::string uri = GetRemoteUri(VERSION_FILE_NAME);
    Log::Info("AssetUpdate uri:" + uri);
    struct Pending {
        bool done = false, ok = false;
        std::string text;
    };
    auto p = std::make_shared<Pending>();
    auto result = std::make_shared<WebRequestResult>(
        WebRequestResult::StringAction([p](const std::string& t) {
            p->done = p->ok = true;
            p->text = t;
        }),
        WebRequestResult::FailAction([p](int, const std::string&) { p->done = true; }),
        WebRequestResult::ProgressAction([](float) {}));
    HttpUtil::Get(uri, result, std::nullopt, Timeout());
    // A named awaiter: GCC 12 mishandles lambda temporaries inside a co_await expression.
    engine::WaitUntil downloaded([p] { return p->done; });
    co_await downloaded;
    if (!p->ok) {
        Step("CheckRemoteVersion", "OnFailed");
        co_return std::nullopt;
    }
    Step("CheckRemoteVersion", "OnSuccess");
    auto remote = JsonUtil::ToObject<AssetLastUpdateModel>(p->text);
    if (!remote) {
        _versionFileInvalid = true;
        co_return std::nullopt;
    }
    auto localText = co_await Service::LOADER().LoadStringAsync(GetLocalUri(VERSION_FILE_NAME), AssetLoadType::Local);
    int64_t localStamp = 0;
    if (localText && !localText->empty())
        if (auto local = JsonUtil::ToObject<AssetLastUpdateModel>(*localText)) localStamp = local->asset_last_update;
    if (localStamp < remote->asset_last_update) co_return BytesOf(p->text);
    co_return std::nullopt;
}

engine::Task<std::optional<ByteArray>> AssetService::DownloadRemoteManifest() {
    std::optional<ByteArray> bytes = co_await FetchBytes(GetRemoteUri(MANIFEST_FILE_NAME), Timeout());
    Step("DownloadRemoteManifest", bytes ? "OnSuccess" : "OnFailed");
    co_return bytes;
}

engine::Task<void> AssetService::CheckUpdate(UpdateCallback updateCallback) {
    _status = UpdateStatus{UpdateOutcome::Running, UpdateGiveUpReason::None, ""};
    auto version = co_await CheckRemoteVersion();
    if (_versionFileInvalid) {
        Log::Error("AssetService, the server's version file is not valid JSON; update given up");
        GiveUp(UpdateGiveUpReason::VersionFileInvalid, "the version file is not valid JSON");
        co_return;
    }
    if (!version) {
        Log::Info(">>> CheckUpdate >> No Version Info.");
        UpdatePatchAssets(std::move(updateCallback));
        co_return;
    }
    auto list = co_await DownloadRemoteManifest();
    if (!list) {
        GiveUp(UpdateGiveUpReason::AssetListUnavailable, "the asset list could not be downloaded");
        co_return;
    }
    // The list names what the game will run: it must parse and carry a valid signature
    // before anything of it is cached or downloaded.
    auto model = JsonUtil::ToObject<AssetConfigModel>(TextOf(*list));
    if (!model) {
        GiveUp(UpdateGiveUpReason::AssetListInvalid, "the asset list is not valid JSON");
        co_return;
    }
    std::string error;
    if (!AssetListVerifier::Verify(*model, &error)) {
        Log::Error("AssetService, asset list refused: " + error);
        GiveUp(UpdateGiveUpReason::SignatureInvalid, error);
        co_return;
    }
    // Every asset the list names must land inside the patch folder. A signed list that names a
    // place outside it (or the patch folder's own bookkeeping files) is refused whole, before
    // anything of it is cached: its signer is not the pack tool, and trimming it would install
    // a set nobody published.
    for (const auto& item : model->items) {
        if (item.path.empty() || IsUsableAssetPath(item.path)) continue;
        std::string why = "the item path \"" + item.path + "\" is not a relative path inside the patch folder";
        Log::Error("AssetService, asset list refused: " + why);
        GiveUp(UpdateGiveUpReason::AssetListInvalid, why);
        co_return;
    }
    try {
        PatchStore::WriteFileAtomically(GetRemoteCacheUri(MANIFEST_FILE_NAME), TextOf(*list));
        PatchStore::WriteFileAtomically(GetRemoteCacheUri(VERSION_FILE_NAME), TextOf(*version));
    } catch (const std::exception& e) {
        Log::Error(std::string("AssetService, cannot cache the asset list: ") + e.what());
        GiveUp(UpdateGiveUpReason::SaveFailed, e.what());
        co_return;
    }
    co_await LoadRemoteManifest();
    UpdatePatchAssets(std::move(updateCallback));
}

// --- Patch download ------------------------------------------------------------------------

struct AssetService::Run {
    UpdateCallback callback;
    std::vector<std::pair<AssetItemConfig, ByteArray>> updated;
    std::vector<AssetItemConfig> reload;
    std::vector<AssetItemConfig> temporary;
    int reloadCount = 3;
    int completed = 0;
    int total = 0;
    bool over = false;  // gave up or saved: late callbacks change nothing
    void Report(float p) const {
        if (callback) callback(p);
    }
};

void AssetService::UpdatePatchAssets(UpdateCallback updateCallback) {
    if (_status.outcome != UpdateOutcome::Running) _status = UpdateStatus{UpdateOutcome::Running, {}, ""};
    if (patchingAssets.empty()) {
        Finish(UpdateOutcome::Completed, UpdateGiveUpReason::None, "nothing to download");
        if (updateCallback) updateCallback(1.0f);
        return;
    }
    auto run = std::make_shared<Run>();
    run->callback = std::move(updateCallback);
    run->total = static_cast<int>(patchingAssets.size());
    run->updated.reserve(patchingAssets.size());
    Step("Download-Invoke ", "start");
    Step("DownloadZip-Invoke ", "start");
    // Copy first: successes remove items from the pass list while we start them.
    std::vector<AssetItemConfig> items = patchingAssets;
    for (auto it = items.rbegin(); it != items.rend(); ++it) StartDownload(run, *it, &patchingAssets);
}

void AssetService::StartDownload(const std::shared_ptr<Run>& run, const AssetItemConfig& item,
                                 std::vector<AssetItemConfig>* passList) {
    bool archive = IsArchive(item.path);
    std::string step = archive ? "DownloadZip" : "Download";
    auto remove = [passList](const AssetItemConfig& i) {
        auto it = std::find(passList->begin(), passList->end(), i);
        if (it != passList->end()) passList->erase(it);
        return passList->empty();
    };
    auto onSuccess = [this, run, item, step, remove](const ByteArray& bytes) {
        if (run->over) return;
        Step(step, "OnSuccess");
        bool passOver = remove(item);
        run->updated.emplace_back(item, bytes);
        if (passOver) PassEnd(run);
        if (run->over && _status.outcome == UpdateOutcome::GaveUp) return;
        run->completed += 1;
        run->Report(static_cast<float>(run->completed) / static_cast<float>(run->total));
    };
    auto onFail = [this, run, item, step, remove](int, const std::string&) {
        if (run->over) return;
        Step(step, "OnFailed");
        bool passOver = remove(item);
        run->reload.push_back(item);
        if (passOver) PassEnd(run);
    };
    auto onProgress = [run](float p) {
        if (run->over) return;
        float value = (static_cast<float>(run->completed) + p) / static_cast<float>(run->total);
        run->Report(std::min(value, kInFlightCeiling));
    };
    auto result = std::make_shared<WebRequestResult>(WebRequestResult::ByteAction(onSuccess),
                                                     WebRequestResult::FailAction(onFail),
                                                     WebRequestResult::ProgressAction(onProgress));
    std::string uri = GetRemoteUri(item.path);
    if (archive) {
        HttpUtil::GetZip(uri, result, Timeout());
    } else {
        HttpUtil::Get(uri, result, std::nullopt, Timeout());
    }
}

void AssetService::PassEnd(const std::shared_ptr<Run>& run) {
    if (run->reload.empty()) {
        Log::Warning("Vesk ====> 配置更新成功");
        run->over = true;
        SavePatchAssets(run->updated);
        return;
    }
    run->reloadCount -= 1;
    if (run->reloadCount <= 0) {
        Log::Warning("Vesk ====> 配置更新失败");
        run->over = true;
        std::string failed;
        for (auto& i : run->reload) failed += (failed.empty() ? "" : ", ") + i.path;
        GiveUp(UpdateGiveUpReason::RetriesExhausted, "downloads failed three times: " + failed);
        return;
    }
    run->temporary = run->reload;
    run->reload.clear();
    std::vector<AssetItemConfig> items = run->temporary;
    for (auto it = items.rbegin(); it != items.rend(); ++it) StartDownload(run, *it, &run->temporary);
}

// --- Saving ----------------------------------------------------------------------------------

bool AssetService::CheckIntegrity(const AssetItemConfig& item, const ByteArray& bytes, std::string* error) const {
    if (item.digest.empty()) {
        if (!IsArchive(item.path)) return true;
        *error = "the archive " + item.path + " has no digest";
        return false;
    }
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!engine::ConstantTimeEquals(engine::Sha256Hex(view), item.digest)) {
        *error = "the digest of " + item.path + " does not match";
        return false;
    }
    return true;
}

bool AssetService::SavePatchAssets(const std::vector<std::pair<AssetItemConfig, ByteArray>>& updatedAssets) {
    for (const auto& [item, bytes] : updatedAssets) {
        std::string error;
        if (!CheckIntegrity(item, bytes, &error)) {
            Log::Error("AssetService, integrity check failed, nothing saved: " + error);
            GiveUp(UpdateGiveUpReason::IntegrityCheckFailed, error);
            return false;
        }
    }
    PatchStore store(CACHE_PATCH_DIR());
    AssetTable next = patchVersions;
    std::vector<std::string> payload;
    try {
        store.Begin();
        for (const auto& [item, bytes] : updatedAssets) {
            std::string target = GetPatchCacheUri(item.path);
            Log::Info("AssetService, saveAsset assetId = " + target);
            std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            if (IsArchive(item.path)) {
                Step("Decompress", "start");
                std::string folder = target.substr(0, target.rfind('.'));
                std::string rel = item.path.substr(0, item.path.rfind('.'));
                bool ok = false;
                std::string why;
                try {
                    ok = ZipUtil::Unzip(&view, store.StageFolder(rel).string(), GameConstant::ZIPPWD());
                } catch (const std::exception& e) {
                    why = e.what();
                }
                Log::Info(">>> unzipPath:" + folder + ", result:" + (ok ? "True" : "False"));
                Step("Decompress", "end");
                if (!ok) {
                    // Keeping earlier items of a batch whose archive failed would leave the
                    // patch layer disagreeing with its list: the batch goes as a whole or not.
                    Log::Error("AssetService, cannot unpack " + item.path + ", nothing saved: " + why);
                    store.Abort();
                    GiveUp(UpdateGiveUpReason::UnpackFailed, item.path + ": " + why);
                    return false;
                }
            } else {
                store.StageFile(item.path, view);
            }
            next.Set(item);
            payload.push_back(item.path);
        }
        store.Commit(JsonUtil::ToString(next.values()));
    } catch (const std::exception& e) {
        Log::Error(std::string("AssetService, cannot save the patch batch, nothing saved: ") + e.what());
        try {
            store.Recover();  // rolls a journalled switch-in forward, drops anything else
        } catch (const std::exception& again) {
            Log::Error(std::string("AssetService, the patch save completes at the next launch: ") + again.what());
        }
        GiveUp(UpdateGiveUpReason::SaveFailed, e.what());
        return false;
    }
    patchVersions = std::move(next);
    Finish(UpdateOutcome::Completed, UpdateGiveUpReason::None, std::to_string(payload.size()) + " assets saved");
    engine::EventBus::Default().Publish(GameConstant::ASSETS_UPDATED, payload);
    return true;
}

bool AssetService::SavePatchAsset(const AssetItemConfig& asset, const ByteArray& bytes) {
    Log::Info("AssetService, saveAsset assetId = " + asset.path);
    std::string error;
    if (!CheckIntegrity(asset, bytes, &error)) {
        Log::Error("AssetService, integrity check failed, not saved: " + error);
        return false;
    }
    PatchStore store(CACHE_PATCH_DIR());
    AssetTable next = patchVersions;
    next.Set(asset);
    try {
        store.Begin();
        store.StageFile(asset.path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        store.Commit(JsonUtil::ToString(next.values()));
    } catch (const std::exception& e) {
        Log::Error(std::string("AssetService, cannot save ") + asset.path + ": " + e.what());
        try {
            store.Recover();
        } catch (const std::exception&) {
        }
        return false;
    }
    patchVersions = std::move(next);
    return true;
}

void AssetService::SavePatchManifest() {
    try {
        PatchStore::WriteFileAtomically(GetPatchCacheUri(MANIFEST_FILE_NAME), JsonUtil::ToString(patchVersions.values()));
    } catch (const std::exception& e) {
        Log::Error(std::string("AssetService, cannot write the patch list: ") + e.what());
    }
}

engine::Task<bool> AssetService::DownloadAsset(std::string assetId) {
    const AssetItemConfig* found = remoteVersions.Find(assetId);
    if (!found) {
        Log::Warning("AssetService, DownloadAsset: " + assetId + " is not in the remote asset list");
        co_return false;
    }
    AssetItemConfig item = *found;
    std::optional<ByteArray> bytes = co_await FetchBytes(GetRemoteUri(item.path), Timeout());
    if (!bytes) co_return false;
    co_return SavePatchAsset(item, *bytes);
}

// --- Outcome ---------------------------------------------------------------------------------

void AssetService::AddUpdateFinishedListener(std::function<void(const UpdateStatus&)> listener) {
    _listeners.push_back(std::move(listener));
}

void AssetService::Finish(UpdateOutcome outcome, UpdateGiveUpReason reason, const std::string& detail) {
    _status = UpdateStatus{outcome, reason, detail};
    if (outcome == UpdateOutcome::GaveUp)
        Log::Warning(std::string("AssetService, update gave up (") + ToString(reason) + "): " + detail);
    auto listeners = _listeners;
    for (auto& l : listeners) l(_status);
}

}  // namespace Framework
