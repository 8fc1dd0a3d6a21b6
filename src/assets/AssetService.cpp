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
#include "assets/StorageService.h"
#include "assets/ZipUtil.h"
#include "engine/async/Awaiters.h"
#include "engine/async/Background.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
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

// The stock result record, asking for the body to be hashed while it arrives; the digest comes
// just before the success and lands in `digest`.
class DigestingResult : public WebRequestResult {
public:
    DigestingResult(std::shared_ptr<std::string> digest, ByteAction success, FailAction fail, ProgressAction progress)
        : WebRequestResult(std::move(success), std::move(fail), std::move(progress)), digest_(std::move(digest)) {}
    bool WantsBodyDigest() const override { return true; }
    void OnBodyDigest(const std::string& sha256Hex) override { *digest_ = sha256Hex; }

private:
    std::shared_ptr<std::string> digest_;
};

struct Fetched {
    bool ok = false;
    ByteArray bytes;
    std::string digest;
    std::string error;  // the transport's text on failure; HttpUtil::CANCELLED when cancelled
};

// One GET of a whole body through HttpUtil, awaited: the version file, the asset list, a single
// asset.
engine::Task<Fetched> Fetch(std::string uri, double timeout) {
    struct Pending {
        bool done = false;
        Fetched fetched;
        std::shared_ptr<std::string> digest = std::make_shared<std::string>();
    };
    auto p = std::make_shared<Pending>();
    auto result = std::make_shared<DigestingResult>(
        p->digest,
        WebRequestResult::ByteAction([p](const ByteArray& b) {
            p->done = p->fetched.ok = true;
            p->fetched.bytes = b;
            p->fetched.digest = *p->digest;
        }),
        WebRequestResult::FailAction([p](int, const std::string& message) {
            p->done = true;
            p->fetched.error = message;
        }),
        WebRequestResult::ProgressAction([](float) {}));
    HttpUtil::Get(uri, result, std::nullopt, timeout);
    // A named awaiter: GCC 12 mishandles lambda temporaries inside a co_await expression.
    engine::WaitUntil arrived([p] { return p->done; });
    co_await arrived;
    co_return std::move(p->fetched);
}

bool Cancelled(const std::string& error) { return error == HttpUtil::CANCELLED; }

AssetService::LaunchStepSink& StepSink() {
    static AssetService::LaunchStepSink sink;
    return sink;
}

std::string DataDir() { return engine::Application::persistentDataPath(); }

using Util::Web::TextOf;

// While downloads run, progress stays below what the launch rounds up to "complete" (0.995):
// only the save and its event may report 1.
constexpr float kInFlightCeiling = 0.99f;

}  // namespace

AssetService::AssetService() = default;
// Requests still in flight see the token gone and leave the service alone.
AssetService::~AssetService() = default;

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

bool AssetService::HasPatchUpdateFor(const std::string& patchFile) const {
    if (patchVersions.Contains(patchFile)) return HasPatchUpdate(patchFile);
    for (const auto& item : patchVersions.values()) {
        if (!IsArchive(item.path)) continue;
        std::string folder = item.path.substr(0, item.path.rfind('.')) + "/";
        if (patchFile.starts_with(folder)) return HasPatchUpdate(item.path);
    }
    return false;
}

// --- Tables ------------------------------------------------------------------------------

engine::Task<void> AssetService::Initialize() {
    // A save interrupted by a kill or power loss is completed (or dropped) before anything
    // reads the patch layer.
    PatchStore store(CACHE_PATCH_DIR());
    try {
        store.Recover();
    } catch (const std::exception& e) {
        // The tables below are read all the same: a journal left in place is completed at the
        // next launch, so the patch layer reads as before this save.
        Log::Error("AssetService, cannot recover the patch folder " + CACHE_PATCH_DIR() + " (it holds " +
                   store.DescribeState() + "): " + e.what());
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
    co_await VerifyPatchedArchives();
}

namespace {

// Every regular file below `folder`, relative "/"-separated name -> SHA-256; a link or
// anything else that is not a plain file makes the folder unverifiable.
std::optional<std::map<std::string, std::string>> HashFolder(const fs::path& folder, std::string* why) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        *why = "its folder is missing";
        return std::nullopt;
    }
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
        std::string name = fs::relative(it->path(), folder, ec).generic_string();
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) {
            *why = "\"" + name + "\" is not a plain file";
            return std::nullopt;
        }
        auto digest = engine::Sha256HexOfFile(it->path());
        if (!digest) {
            *why = "\"" + name + "\" cannot be read";
            return std::nullopt;
        }
        out[name] = *digest;
    }
    if (ec) {
        *why = "its folder cannot be read: " + ec.message();
        return std::nullopt;
    }
    return out;
}

// Archives whose unpacked folder no longer holds exactly what was unpacked: path -> why.
std::vector<std::pair<std::string, std::string>> FindAlteredArchives(const fs::path& patchDir,
                                                                     const std::vector<std::string>& archives) {
    std::vector<std::pair<std::string, std::string>> altered;
    nlohmann::json recorded;
    try {
        if (auto text = engine::ReadWholeFile(patchDir / PatchStore::DIGESTS_FILE))
            recorded = engine::ParseJsonText(*text);
    } catch (const std::exception&) {
        recorded = nullptr;  // unreadable: nothing can be vouched for
    }
    for (const std::string& path : archives) {
        const nlohmann::json* files = nullptr;
        if (recorded.is_object() && recorded.contains("archives") && recorded["archives"].is_object() &&
            recorded["archives"].contains(path) && recorded["archives"][path].is_object())
            files = &recorded["archives"][path];
        if (!files) {
            altered.emplace_back(path, "no digests were recorded for it");
            continue;
        }
        std::string why;
        auto actual = HashFolder(patchDir / path.substr(0, path.rfind('.')), &why);
        if (!actual) {
            altered.emplace_back(path, why);
            continue;
        }
        for (const auto& [name, digest] : files->items()) {
            auto found = actual->find(name);
            if (found == actual->end()) {
                why = "\"" + name + "\" is missing";
            } else if (!digest.is_string() || !engine::ConstantTimeEquals(found->second, digest.get<std::string>())) {
                why = "\"" + name + "\" was changed";
            } else {
                actual->erase(found);
                continue;
            }
            break;
        }
        if (why.empty() && !actual->empty()) why = "\"" + actual->begin()->first + "\" was added";
        if (!why.empty()) altered.emplace_back(path, why);
    }
    return altered;
}

}  // namespace

engine::Task<void> AssetService::VerifyPatchedArchives() {
    std::vector<std::string> archives;
    for (const auto& item : patchVersions.values())
        if (IsArchive(item.path)) archives.push_back(item.path);
    if (archives.empty()) co_return;
    std::weak_ptr<int> life = _life;
    fs::path dir = CACHE_PATCH_DIR();
    auto hashing = engine::InBackground([dir, archives] { return FindAlteredArchives(dir, archives); });
    auto altered = co_await hashing;
    if (life.expired()) co_return;
    for (const auto& [path, why] : altered) {
        // What runs must be what was verified when it arrived; the packaged copy is read until
        // the next update fetches the archive again.
        Log::Warning("AssetService, patched archive " + path + " dropped: " + why);
        patchVersions.Erase(path);
    }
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
    ApplyRemoteList(*model);
}

void AssetService::ApplyRemoteList(const AssetConfigModel& model) {
    remoteVersions.Clear();
    patchingAssets.clear();
    for (const auto& item : model.items) {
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
    _versionFileError.clear();
    Step("CheckRemoteVersion-Invoke ", "start");
    std::string uri = GetRemoteUri(VERSION_FILE_NAME);
    Log::Info("AssetUpdate uri:" + uri);
    std::weak_ptr<int> life = _life;
    auto fetching = Fetch(uri, Timeout());
    Fetched fetched = co_await fetching;
    if (life.expired()) co_return std::nullopt;
    if (!fetched.ok) {
        _versionFileError = fetched.error.empty() ? "no answer" : fetched.error;
        if (!Cancelled(fetched.error)) Step("CheckRemoteVersion", "OnFailed");
        co_return std::nullopt;
    }
    Step("CheckRemoteVersion", "OnSuccess");
    auto remote = JsonUtil::ToObject<AssetLastUpdateModel>(TextOf(fetched.bytes));
    if (!remote) {
        _versionFileInvalid = true;
        co_return std::nullopt;
    }
    auto localText = co_await Service::LOADER().LoadStringAsync(GetLocalUri(VERSION_FILE_NAME), AssetLoadType::Local);
    int64_t localStamp = 0;
    if (localText && !localText->empty())
        if (auto local = JsonUtil::ToObject<AssetLastUpdateModel>(*localText)) localStamp = local->asset_last_update;
    if (localStamp < remote->asset_last_update) co_return std::move(fetched.bytes);
    co_return std::nullopt;
}

engine::Task<std::optional<ByteArray>> AssetService::DownloadRemoteManifest() {
    std::weak_ptr<int> life = _life;
    auto fetching = Fetch(GetRemoteUri(MANIFEST_FILE_NAME), Timeout());
    Fetched fetched = co_await fetching;
    if (life.expired()) co_return std::nullopt;
    _lastFetchError = fetched.error;
    if (!Cancelled(fetched.error)) Step("DownloadRemoteManifest", fetched.ok ? "OnSuccess" : "OnFailed");
    if (!fetched.ok) co_return std::nullopt;
    co_return std::move(fetched.bytes);
}

engine::Task<void> AssetService::CheckUpdate(UpdateCallback updateCallback) {
    _status = UpdateStatus{UpdateOutcome::Running, UpdateGiveUpReason::None, "", ""};
    std::weak_ptr<int> life = _life;
    auto checking = CheckRemoteVersion();
    auto version = co_await checking;
    if (life.expired()) co_return;
    if (Cancelled(_versionFileError)) {
        GiveUp(UpdateGiveUpReason::Cancelled, "the version check was cancelled");
        co_return;
    }
    if (_versionFileInvalid) {
        Log::Error("AssetService, the server's version file is not valid JSON; update given up");
        GiveUp(UpdateGiveUpReason::VersionFileInvalid, "the version file is not valid JSON");
        co_return;
    }
    if (!version) {
        Log::Info(">>> CheckUpdate >> No Version Info.");
        if (!_versionFileError.empty()) {
            // The flow goes on as for an up-to-date set, but the log must not read like one.
            _status.versionCheckError = _versionFileError;
            Log::Warning("update check failed: " + _versionFileError + ", running the installed set");
        }
        UpdatePatchAssets(std::move(updateCallback));
        co_return;
    }
    auto listing = DownloadRemoteManifest();
    auto list = co_await listing;
    if (life.expired()) co_return;
    if (!list) {
        if (Cancelled(_lastFetchError))
            GiveUp(UpdateGiveUpReason::Cancelled, "the asset list download was cancelled");
        else
            GiveUp(UpdateGiveUpReason::AssetListUnavailable, "the asset list could not be downloaded: " + _lastFetchError);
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
    // Written durably, off the frame (each file flushed to disk), while the downloads run: the
    // run's save waits for it, and a list that cannot be cached saves nothing. The tables come
    // from the list just verified, which is what the cache will hold.
    auto caching = std::make_shared<engine::Task<std::string>>(CacheRemoteList(TextOf(*list), TextOf(*version)));
    ApplyRemoteList(*model);
    UpdatePatchAssets(std::move(updateCallback), std::move(caching));
}

engine::Task<std::string> AssetService::CacheRemoteList(std::string listText, std::string versionText) {
    auto writing = engine::InBackground([listFile = GetRemoteCacheUri(MANIFEST_FILE_NAME), listText = std::move(listText),
                                         versionFile = GetRemoteCacheUri(VERSION_FILE_NAME),
                                         versionText = std::move(versionText)]() -> std::string {
        try {
            engine::WriteFileAtomic(listFile, listText);
            engine::WriteFileAtomic(versionFile, versionText);
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    });
    co_return co_await writing;
}

bool AssetService::ListCachedOrGiveUp(const std::string& cacheError) {
    if (cacheError.empty()) return true;
    Log::Error("AssetService, cannot cache the asset list: " + cacheError);
    GiveUp(UpdateGiveUpReason::SaveFailed, cacheError);
    return false;
}

engine::Task<void> AssetService::FinishOnceCached(UpdateCallback updateCallback, ListCaching listCached) {
    std::weak_ptr<int> life = _life;
    std::string cacheError = co_await *listCached;
    if (life.expired() || !ListCachedOrGiveUp(cacheError)) co_return;
    Finish(UpdateOutcome::Completed, UpdateGiveUpReason::None, "nothing to download");
    if (updateCallback) updateCallback(1.0f);
}

// --- Patch download ------------------------------------------------------------------------

struct AssetService::Run {
    UpdateCallback callback;
    std::vector<DownloadedAsset> updated;
    std::vector<AssetItemConfig> reload;
    std::vector<AssetItemConfig> temporary;
    AssetService::ListCaching listCached;  // the list's cache write the save waits for, if any
    int reloadCount = DOWNLOAD_ATTEMPTS;
    int completed = 0;
    int total = 0;
    bool over = false;  // saving, saved or gave up: late callbacks change nothing
    void Report(float p) const {
        if (callback) callback(p);
    }
};

void AssetService::UpdatePatchAssets(UpdateCallback updateCallback) { UpdatePatchAssets(std::move(updateCallback), nullptr); }

void AssetService::UpdatePatchAssets(UpdateCallback updateCallback, ListCaching listCached) {
    if (_status.outcome != UpdateOutcome::Running) _status = UpdateStatus{UpdateOutcome::Running, {}, "", ""};
    if (patchingAssets.empty() && listCached) {
        FinishOnceCached(std::move(updateCallback), std::move(listCached));
        return;
    }
    if (patchingAssets.empty()) {
        Finish(UpdateOutcome::Completed, UpdateGiveUpReason::None, "nothing to download");
        if (updateCallback) updateCallback(1.0f);
        return;
    }
    auto run = std::make_shared<Run>();
    run->callback = std::move(updateCallback);
    run->listCached = std::move(listCached);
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
    std::weak_ptr<int> life = _life;
    auto digest = std::make_shared<std::string>();
    auto remove = [passList](const AssetItemConfig& i) {
        auto it = std::find(passList->begin(), passList->end(), i);
        if (it != passList->end()) passList->erase(it);
        return passList->empty();
    };
    // The record keeps the body; the success takes it from there rather than copying it.
    auto record = std::make_shared<std::weak_ptr<WebRequestResult>>();
    auto onSuccess = [this, life, run, item, step, remove, digest, record](const ByteArray&) {
        if (life.expired() || run->over) return;
        Step(step, "OnSuccess");
        bool passOver = remove(item);
        ByteArray bytes;
        if (auto r = record->lock()) bytes = r->TakeBytes();
        run->updated.push_back({item, std::move(bytes), *digest});
        run->completed += 1;
        if (passOver) PassEnd(run);
        // The pass that ends the run reports 1 from its save, after "AssetsUpdated".
        if (run->over) return;
        run->Report(static_cast<float>(run->completed) / static_cast<float>(run->total));
    };
    auto onFail = [this, life, run, item, step, remove](int, const std::string& message) {
        if (life.expired() || run->over) return;
        if (Cancelled(message)) {
            // The request host went away (a quit, a test tearing down): no retry, no step.
            run->over = true;
            GiveUp(UpdateGiveUpReason::Cancelled, "the download of " + item.path + " was cancelled");
            return;
        }
        Step(step, "OnFailed");
        bool passOver = remove(item);
        run->reload.push_back(item);
        if (passOver) PassEnd(run);
    };
    auto onProgress = [life, run](float p) {
        if (life.expired() || run->over) return;
        float value = (static_cast<float>(run->completed) + p) / static_cast<float>(run->total);
        run->Report(std::min(value, kInFlightCeiling));
    };
    auto result = std::make_shared<DigestingResult>(digest, WebRequestResult::ByteAction(onSuccess),
                                                    WebRequestResult::FailAction(onFail),
                                                    WebRequestResult::ProgressAction(onProgress));
    *record = result;
    std::string uri = GetRemoteUri(item.path);
    if (archive) {
        // Archives are the large items: fetched into the temporary folder with resume support,
        // so a retry, or the next launch, asks only for the bytes still missing.
        HttpUtil::GetZip(uri, StorageService::TempPath(uri), result, Timeout());
    } else {
        HttpUtil::Get(uri, result, std::nullopt, Timeout());
    }
}

void AssetService::PassEnd(const std::shared_ptr<Run>& run) {
    if (run->reload.empty()) {
        Log::Warning("Vesk ====> 配置更新成功");
        run->over = true;
        SaveRun(run);
        return;
    }
    run->reloadCount -= 1;
    if (run->reloadCount <= 0) {
        Log::Warning("Vesk ====> 配置更新失败");
        run->over = true;
        std::string failed;
        for (auto& i : run->reload) failed += (failed.empty() ? "" : ", ") + i.path;
        GiveUp(UpdateGiveUpReason::RetriesExhausted,
               "downloads failed " + std::to_string(DOWNLOAD_ATTEMPTS) + " times: " + failed);
        return;
    }
    run->temporary = run->reload;
    run->reload.clear();
    std::vector<AssetItemConfig> items = run->temporary;
    for (auto it = items.rbegin(); it != items.rend(); ++it) StartDownload(run, *it, &run->temporary);
}

engine::Task<void> AssetService::SaveRun(std::shared_ptr<Run> run) {
    std::weak_ptr<int> life = _life;
    if (run->listCached) {
        // A list that could not be cached saves nothing; the fetched archives stay in the
        // temporary folder for the next launch, as after a run that gave up.
        std::string cacheError = co_await *run->listCached;
        if (life.expired() || !ListCachedOrGiveUp(cacheError)) co_return;
    }
    std::vector<std::string> partFiles;
    for (const auto& d : run->updated)
        if (IsArchive(d.item.path)) partFiles.push_back(StorageService::TempPath(GetRemoteUri(d.item.path)));
    auto saving = SavePatchAssets(std::move(run->updated));
    bool saved = co_await saving;
    // Saved or refused, the fetched archives are done with: a refused one is fetched anew. The
    // save's worker has removed their files already (a file of tens of megabytes takes
    // milliseconds to remove); this catches a save that ended before getting there.
    for (const auto& file : partFiles) HttpUtil::RemovePartFile(file);
    if (life.expired() || !saved) co_return;
    run->Report(1.0f);
}

// --- Saving ----------------------------------------------------------------------------------

struct AssetService::SaveResult {
    UpdateGiveUpReason failure = UpdateGiveUpReason::None;
    std::string error;
    size_t reached = 0;         // items the save got to (their lines are logged)
    std::vector<int> unpacked;  // per item reached: 1 unpacked, 0 failed, -1 not an archive
    bool ok() const { return failure == UpdateGiveUpReason::None; }
};

namespace {

// The digests file with the entries of `batch` replaced: archive path -> unpacked file -> hex.
nlohmann::json MergedDigests(const fs::path& patchDir, const std::map<std::string, std::map<std::string, std::string>>& batch) {
    nlohmann::json all = nlohmann::json::object();
    try {
        if (auto text = engine::ReadWholeFile(patchDir / PatchStore::DIGESTS_FILE)) {
            // Read like any file from outside: one nested too deep would overflow the stack
            // when copied into the new record.
            auto old = engine::ParseJsonText(*text);
            if (old.is_object() && old.contains("archives") && old["archives"].is_object()) all = old["archives"];
        }
    } catch (const std::exception&) {
        // An unreadable file vouches for nothing; the batch's archives start it anew.
    }
    for (const auto& [path, files] : batch) all[path] = files;
    return nlohmann::json{{"version", 1}, {"archives", all}};
}

}  // namespace

engine::Task<AssetService::SaveResult> AssetService::Save(std::vector<DownloadedAsset> batch, bool unpack) {
    std::weak_ptr<int> life = _life;
    fs::path dir = CACHE_PATCH_DIR();
    std::string password = GameConstant::ZIPPWD();
    AssetTable next = patchVersions;
    for (const auto& d : batch) next.Set(d.item);
    std::string listText = JsonUtil::ToString(next.values());
    auto store = std::make_shared<PatchStore>(dir);
    auto shared = std::make_shared<std::vector<DownloadedAsset>>(std::move(batch));

    // Off the main thread: digests (unless streamed), staging, unpacking, the digests of what
    // was unpacked, the flush. Nothing here touches the service.
    // The part files of the batch's archives (resumable transfers) are done with once the batch
    // is saved or refused: removed on the same worker, before the outcome is published.
    std::vector<std::string> partFiles;
    for (const auto& d : *shared)
        if (IsArchive(d.item.path)) partFiles.push_back(StorageService::TempPath(GetRemoteUri(d.item.path)));
    auto save = [store, shared, unpack, password, listText, dir] {
        SaveResult r;
        for (const auto& d : *shared) {
            std::string_view view(reinterpret_cast<const char*>(d.bytes.data()), d.bytes.size());
            if (d.item.digest.empty()) {
                // Archives carry the code the game runs: they must carry a digest.
                if (!IsArchive(d.item.path)) continue;
                r.failure = UpdateGiveUpReason::IntegrityCheckFailed;
                r.error = "the archive " + d.item.path + " has no digest";
                return r;
            }
            std::string actual = d.digest.empty() ? engine::Sha256Hex(view) : d.digest;
            if (!engine::ConstantTimeEquals(actual, d.item.digest)) {
                r.failure = UpdateGiveUpReason::IntegrityCheckFailed;
                r.error = "the digest of " + d.item.path + " does not match";
                return r;
            }
        }
        try {
            store->Begin();
            std::map<std::string, std::map<std::string, std::string>> unpackedDigests;
            for (const auto& d : *shared) {
                std::string_view view(reinterpret_cast<const char*>(d.bytes.data()), d.bytes.size());
                r.reached += 1;
                if (!unpack || !IsArchive(d.item.path)) {
                    r.unpacked.push_back(-1);
                    store->StageFile(d.item.path, view);
                    continue;
                }
                std::string rel = d.item.path.substr(0, d.item.path.rfind('.'));
                fs::path folder = store->StageFolder(rel);
                std::string why;
                bool ok = false;
                try {
                    ok = ZipUtil::Unzip(&view, folder.string(), password, nullptr, d.item.path);
                } catch (const std::exception& e) {
                    why = e.what();
                }
                std::optional<std::map<std::string, std::string>> digests;
                if (ok) digests = HashFolder(folder, &why);
                r.unpacked.push_back(ok ? 1 : 0);
                if (!ok || !digests) {
                    store->Abort();
                    r.failure = UpdateGiveUpReason::UnpackFailed;
                    r.error = d.item.path + ": " + why;
                    return r;
                }
                unpackedDigests[d.item.path] = std::move(*digests);
            }
            if (!unpackedDigests.empty())
                store->StageFile(PatchStore::DIGESTS_FILE, MergedDigests(dir, unpackedDigests).dump());
            store->Prepare(listText);
        } catch (const std::exception& e) {
            store->Abort();
            r.failure = UpdateGiveUpReason::SaveFailed;
            r.error = e.what();
            return r;
        }
        // The journalled switch-in. Its flushes take tens of milliseconds on a busy disk, too
        // long for a frame; the tables, the outcome and "AssetsUpdated" change on the main
        // thread once it is done, so the game switches to the new set at one instant.
        try {
            store->SwitchIn();
        } catch (const std::exception& e) {
            r.failure = UpdateGiveUpReason::SaveFailed;
            r.error = e.what();
            try {
                store->Recover();  // rolls a journalled switch-in forward, drops anything else
            } catch (const std::exception& again) {
                r.error += "; the patch save completes at the next launch (the patch folder holds " +
                           store->DescribeState() + "): " + again.what();
            }
        }
        // The bodies are freed here too, not on the frame.
        for (auto& d : *shared) ByteArray().swap(d.bytes);
        return r;
    };
    auto staging = engine::InBackground([save = std::move(save), partFiles] {
        SaveResult r = save();
        for (const auto& file : partFiles) HttpUtil::RemovePartFile(file);
        return r;
    });
    SaveResult r = co_await staging;
    if (life.expired()) {
        r.failure = UpdateGiveUpReason::Cancelled;
        co_return r;
    }
    // The lines of each item the save got to, in order, as the save reached them.
    for (size_t i = 0; i < r.reached; ++i) {
        const AssetItemConfig& item = (*shared)[i].item;
        if (!unpack) continue;
        std::string target = GetPatchCacheUri(item.path);
        Log::Info("AssetService, saveAsset assetId = " + target);
        if (r.unpacked[i] < 0) continue;
        Step("Decompress", "start");
        Log::Info(">>> unzipPath:" + target.substr(0, target.rfind('.')) + ", result:" + (r.unpacked[i] ? "True" : "False"));
        Step("Decompress", "end");
    }
    if (!r.ok()) co_return r;
    patchVersions = std::move(next);
    co_return r;
}

engine::Task<bool> AssetService::SavePatchAssets(std::vector<DownloadedAsset> updatedAssets) {
    std::weak_ptr<int> life = _life;
    std::vector<std::string> payload;
    for (const auto& d : updatedAssets) payload.push_back(d.item.path);
    auto saving = Save(std::move(updatedAssets), true);
    SaveResult r = co_await saving;
    if (life.expired()) co_return false;
    switch (r.failure) {
        case UpdateGiveUpReason::None: break;
        case UpdateGiveUpReason::IntegrityCheckFailed:
            Log::Error("AssetService, integrity check failed, nothing saved: " + r.error);
            break;
        case UpdateGiveUpReason::UnpackFailed:
            // Keeping earlier items of a batch whose archive failed would leave the patch layer
            // disagreeing with its list: the batch goes as a whole or not at all.
            Log::Error("AssetService, cannot unpack " + r.error + ", nothing saved");
            break;
        default: Log::Error("AssetService, cannot save the patch batch, nothing saved: " + r.error); break;
    }
    if (!r.ok()) {
        GiveUp(r.failure, r.error);
        co_return false;
    }
    Finish(UpdateOutcome::Completed, UpdateGiveUpReason::None, std::to_string(payload.size()) + " assets saved");
    engine::EventBus::Default().Publish(GameConstant::ASSETS_UPDATED, payload);
    co_return true;
}

engine::Task<bool> AssetService::SavePatchAsset(AssetItemConfig asset, ByteArray bytes) {
    Log::Info("AssetService, saveAsset assetId = " + asset.path);
    std::weak_ptr<int> life = _life;
    std::string path = asset.path;
    std::vector<DownloadedAsset> one;
    one.push_back({std::move(asset), std::move(bytes), ""});
    auto saving = Save(std::move(one), false);
    SaveResult r = co_await saving;
    if (life.expired()) co_return false;
    if (r.failure == UpdateGiveUpReason::IntegrityCheckFailed)
        Log::Error("AssetService, integrity check failed, not saved: " + r.error);
    else if (!r.ok())
        Log::Error("AssetService, cannot save " + path + ": " + r.error);
    co_return r.ok();
}

void AssetService::SavePatchManifest() {
    try {
        engine::WriteFileAtomic(GetPatchCacheUri(MANIFEST_FILE_NAME), JsonUtil::ToString(patchVersions.values()));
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
    std::weak_ptr<int> life = _life;
    auto fetching = Fetch(GetRemoteUri(item.path), Timeout());
    Fetched fetched = co_await fetching;
    if (life.expired() || !fetched.ok) co_return false;
    auto saving = SavePatchAsset(item, std::move(fetched.bytes));
    co_return co_await saving;
}

// --- Outcome ---------------------------------------------------------------------------------

void AssetService::AddUpdateFinishedListener(std::function<void(const UpdateStatus&)> listener) {
    _listeners.push_back(std::move(listener));
}

void AssetService::Finish(UpdateOutcome outcome, UpdateGiveUpReason reason, const std::string& detail) {
    _status = UpdateStatus{outcome, reason, detail, _status.versionCheckError};
    // The update's last word: one line that says what happened.
    if (outcome == UpdateOutcome::GaveUp)
        Log::Warning("AssetService, update " + _status.Summary());
    else
        Log::Info("AssetService, update " + _status.Summary());
    auto listeners = _listeners;
    for (auto& l : listeners) l(_status);
}

}  // namespace Framework
