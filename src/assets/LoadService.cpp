/*
 * Loads texts, bytes, audio clips and textures from the layer that the caller names. Packaged
 * assets go through LoadLocal, which records each one in a list by type, while patch and remote
 * files are read from their cache paths and are not recorded. LatestLocal asks the asset service
 * which layer is newer and calls the same loader again with that layer. ReleaseAssets later gives
 * back one reference for each recorded load, so the lists must match the loads exactly.
 */
#include "assets/LoadService.h"

#include <stdexcept>

#include "assets/AssetService.h"
#include "assets/Service.h"
#include "net/IWebRequestCallback.h"
#include "engine/io/AtomicFile.h"
#include "engine/resources/Addressables.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/Resources.h"
#include "engine/resources/RuntimeAssets.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/Texture2D.h"
#include "engine/web/DownloadHandlers.h"
#include "engine/web/WebRequest.h"

namespace Framework {
namespace fs = std::filesystem;
using engine::Addressables;
using engine::AudioClip;
using engine::TextAsset;
using engine::Texture2D;

namespace {

// The error_code overload makes a missing or inaccessible path answer false instead of throwing.
bool IsFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

// Null becomes nullopt, so a missing asset stays distinct from one whose text is empty.
std::optional<std::string> Text(const TextAsset* asset) {
    if (!asset) return std::nullopt;
    return asset->text();
}

std::optional<ByteArray> Bytes(const TextAsset* asset) {
    if (!asset) return std::nullopt;
    return asset->bytes();
}

std::optional<ByteArray> Bytes(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return Util::Web::BytesOf(*text);
}

}  // namespace

// Only a missing file gives nullopt; an error while reading an existing one is left to reach the
// caller.
std::optional<std::string> LoadService::ReadFile(const fs::path& file) {
    if (!IsFile(file)) return std::nullopt;
    return engine::ReadWholeFile(file);
}

// Not a coroutine itself: it returns the task of the chosen member. It passes only Patch or Local,
// never LatestLocal, so the call back into the loader goes one level deep. GetPatchVersion is
// dereferenced only after HasPatchUpdate has confirmed the id.
template <class T>
engine::Task<T> LoadService::Latest(const std::string& id, LoadMember<T> member) {
    const AssetService& assets = Service::ASSET();
    if (assets.HasPatchUpdate(id)) return (this->*member)(assets.GetPatchVersion(id)->path, AssetLoadType::Patch);
    return (this->*member)(id, AssetLoadType::Local);
}

template <class T>
engine::Task<T*> LoadService::LoadLocal(std::string key) {
    // A key the catalog does not know is not an error: the caller falls back to another layer.
    auto lookup = Addressables::LoadResourceLocationsAsync(key);
    bool located = !lookup.Locations().empty();
    // The lookup holds a handle of its own, released on both outcomes once the answer has been
    // copied out.
    Addressables::Release(lookup);
    if (!located) co_return nullptr;

    auto handle = Addressables::LoadAssetAsync<T>(key);
    T* asset = nullptr;
    try {
        asset = co_await handle;
    } catch (...) {
        // A failed load gives its reference back; the error goes to the caller.
        if (handle.IsValid()) Addressables::Release(handle);
        throw;
    }
    // A load can also finish without an error and without an asset; its handle is given back here
    // because nothing gets recorded for ReleaseAssets.
    if (!asset) {
        if (handle.IsValid()) Addressables::Release(handle);
        co_return nullptr;
    }
    // On success the handle is deliberately not released: its reference now belongs to the list
    // entry. Loading one key twice adds two entries, and ReleaseAssets then releases twice.
    CacheAsset(asset);
    co_return asset;
}

engine::Task<AudioClip*> LoadService::LoadAudioFile(fs::path file) {
    if (!IsFile(file)) co_return nullptr;
    // Disposed on every exit, the caller giving up included.
    auto request = engine::WebRequest::GetAudioClip(engine::FileUrl(file), engine::AudioType::MPEG);
    co_await request->SendWebRequest();
    if (request->isNetworkError()) co_return nullptr;
    std::string error;
    AudioClip* clip = engine::DownloadHandlerAudioClip::GetContent(*request, &error);
    // A file that is present but does not decode is an error, unlike a missing one, which gave
    // null above.
    if (!clip) throw std::runtime_error("cannot load the audio clip " + file.string() + ": " + error);
    co_return clip;
}

Texture2D* LoadService::LoadTextureFile(const fs::path& file) {
    auto bytes = ReadFile(file);
    if (!bytes) return nullptr;
    std::string error;
    // The texture is named after the file without folder or extension, so "a/b/card.png" becomes
    // "card".
    auto texture = Texture2D::FromImage(Util::Web::BytesOf(*bytes), file.stem().string(), &error);
    if (!texture) throw std::runtime_error("cannot load the texture " + file.string() + ": " + error);
    // Ownership moves to the engine here; the caller receives a plain pointer that ReleaseAssets
    // does not cover.
    return engine::RuntimeAssets::Adopt(std::move(texture));
}

engine::Task<std::optional<std::string>> LoadService::LoadStringAsync(std::string id, AssetLoadType type) {
    switch (type) {
        case AssetLoadType::Local: {
            auto local = LoadLocal<TextAsset>(id);
            co_return Text(co_await local);
        }
        case AssetLoadType::Patch: co_return ReadFile(AssetService::GetPatchCacheUri(id));
        case AssetLoadType::Remote: co_return ReadFile(AssetService::GetRemoteCacheUri(id));
        case AssetLoadType::LatestLocal: {
            // LoadStringAsync is overloaded; the LoadMember parameter type selects the version
            // that takes a layer.
            auto latest = Latest(id, &LoadService::LoadStringAsync);
            co_return co_await latest;
        }
    }
    // Reached only when `type` matches none of the cases above.
    co_return std::nullopt;
}

engine::Task<std::optional<ByteArray>> LoadService::LoadBytesAsync(std::string id, AssetLoadType type) {
    switch (type) {
        case AssetLoadType::Local: {
            auto local = LoadLocal<TextAsset>(id);
            co_return Bytes(co_await local);
        }
        case AssetLoadType::Patch: co_return Bytes(ReadFile(AssetService::GetPatchCacheUri(id)));
        // Bytes have no remote layer: the answer is nullopt without looking at the disk, although
        // LoadStringAsync does read a remote file for the same id.
        case AssetLoadType::Remote: co_return std::nullopt;
        case AssetLoadType::LatestLocal: {
            auto latest = Latest(id, &LoadService::LoadBytesAsync);
            co_return co_await latest;
        }
    }
    co_return std::nullopt;
}

engine::Task<AudioClip*> LoadService::LoadAudioClipAsync(std::string id, AssetLoadType type) {
    switch (type) {
        case AssetLoadType::Local: {
            auto local = LoadLocal<AudioClip>(id);
            co_return co_await local;
        }
        case AssetLoadType::Patch: {
            auto patch = LoadAudioFile(AssetService::GetPatchCacheUri(id));
            co_return co_await patch;
        }
        // Clips have no remote layer either, so this gives null whatever is cached.
        case AssetLoadType::Remote: co_return nullptr;
        case AssetLoadType::LatestLocal: {
            auto latest = Latest(id, &LoadService::LoadAudioClipAsync);
            co_return co_await latest;
        }
    }
    co_return nullptr;
}

engine::Task<Texture2D*> LoadService::LoadTextureAsync(std::string id, AssetLoadType type) {
    switch (type) {
        case AssetLoadType::Local: {
            auto local = LoadLocal<Texture2D>(id);
            co_return co_await local;
        }
        // Patch and remote textures are read and decoded right here without suspending, so a large
        // image holds up the thread that runs this task.
        case AssetLoadType::Patch: co_return LoadTextureFile(AssetService::GetPatchCacheUri(id));
        case AssetLoadType::Remote: co_return LoadTextureFile(AssetService::GetRemoteCacheUri(id));
        case AssetLoadType::LatestLocal: {
            auto latest = Latest(id, &LoadService::LoadTextureAsync);
            co_return co_await latest;
        }
    }
    co_return nullptr;
}

// Takes a resource path without folder prefix or extension: "lua/main" is looked up as the patch
// file "assets/lua/main.txt" and, failing that, as the built-in resource "lua/main".
engine::Task<std::string> LoadService::LoadStringAsync(std::string path) {
    // A patched file is read only while the patch it came with is newer than the build's own
    // copy: after an app upgrade the packaged scripts win over older patches.
    std::string file = "assets/" + path + ".txt";
    std::optional<std::string> text;
    if (Service::ASSET().HasPatchUpdateFor(file)) {
        auto patched = LoadStringAsync(file, AssetLoadType::Patch);
        text = co_await patched;
    }
    // A patch file holding only whitespace counts as missing, so the built-in text is used instead
    // of an empty script.
    bool blank = !text || text->find_first_not_of(" \t\r\n\v\f") == std::string::npos;
    if (!blank) co_return *text;
    // Comes from the built-in resources, not from LoadLocal, so it is not recorded and
    // ReleaseAssets leaves it alone.
    const TextAsset* builtIn = engine::Resources::Load<TextAsset>(path);
    if (!builtIn) throw std::runtime_error("no text for " + path + ": neither a patch file nor a built-in resource");
    co_return builtIn->text();
}

// Each call appends without looking for duplicates, since an entry stands for one reference. Null
// matches none of the casts and is ignored.
void LoadService::CacheAsset(engine::Object* asset) {
    if (auto* text = dynamic_cast<TextAsset*>(asset)) {
        _textAssets.emplace_back(text);
    } else if (auto* clip = dynamic_cast<AudioClip*>(asset)) {
        _audioAssets.emplace_back(clip);
    } else if (auto* texture = dynamic_cast<Texture2D*>(asset)) {
        _textureAssets.emplace_back(texture);
    }
}

namespace {

// One reference back per entry. An asset already destroyed (the whole cache let go, say) has
// nothing left to give back.
template <class T>
void ReleaseAll(std::vector<engine::Ref<T>>& list) {
    for (auto& asset : list)
        if (asset) Addressables::Release(asset.get());
    // Emptying the list keeps a second ReleaseAssets from giving the same references back again.
    list.clear();
}

}  // namespace

// Also runs at every scene load start, so code that keeps a packaged asset across scenes must hold
// its own reference.
void LoadService::ReleaseAssets() {
    ReleaseAll(_textAssets);
    ReleaseAll(_audioAssets);
    ReleaseAll(_textureAssets);
}

}  // namespace Framework
