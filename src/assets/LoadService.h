#pragma once
// Typed asynchronous loading of one asset from one layer: packaged (Local, through the
// addressable asset system), patch, cached remote, or the newest of packaged and patch
// (LatestLocal). Packaged assets are remembered, one entry per load, so that a scene change
// can give them all back at once.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetManifest.h"
#include "engine/async/Cancellation.h"
#include "engine/core/LifeToken.h"
#include "engine/async/Task.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class TextAsset;
class Texture2D;
}  // namespace engine

namespace Framework {

using ByteArray = std::vector<uint8_t>;

// Cancellable: loads still running when the service is reset end at their next await.
class LoadService : public engine::Cancellable {
public:
    // Script handles to the service (Service.ASSET/LOADER) read as destroyed once it is reset.
    engine::LifeToken lifeToken;
    // Every load completes on the main thread. Nothing found gives null (nullopt); an
    // addressable load that fails, or a file that exists but cannot be read or decoded, fails
    // the task with that error.
    engine::Task<std::optional<std::string>> LoadStringAsync(std::string assetIdOrPath, AssetLoadType type);
    engine::Task<std::optional<ByteArray>> LoadBytesAsync(std::string assetIdOrPath, AssetLoadType type);
    // Packaged clips and textures belong to the addressable asset system (given back by
    // ReleaseAssets); patch and remote ones are made for the caller and owned by the engine
    // until destroyed.
    engine::Task<engine::AudioClip*> LoadAudioClipAsync(std::string assetIdOrPath, AssetLoadType type);
    engine::Task<engine::Texture2D*> LoadTextureAsync(std::string assetIdOrPath, AssetLoadType type);
    // Text of a patched "assets/<path>.txt" when it is not blank and its patch is newer than
    // the build's copy (AssetService::HasPatchUpdateFor), else of the built-in text resource
    // `path`; fails when neither exists.
    engine::Task<std::string> LoadStringAsync(std::string path);

    // Adds a text asset, audio clip or texture to its list; other objects are ignored.
    void CacheAsset(engine::Object* asset);
    // Gives every remembered asset back to the addressable asset system (texts, then clips,
    // then textures) and empties the lists.
    void ReleaseAssets();
    void OnSceneLoadStart() { ReleaseAssets(); }

    const std::vector<engine::Ref<engine::TextAsset>>& textAssets() const { return _textAssets; }
    const std::vector<engine::Ref<engine::AudioClip>>& audioAssets() const { return _audioAssets; }
    const std::vector<engine::Ref<engine::Texture2D>>& textureAssets() const { return _textureAssets; }

private:
    template <class T>
    using LoadMember = engine::Task<T> (LoadService::*)(std::string, AssetLoadType);
    // LatestLocal: the same member with the patch entry's path when the patch layer is newer,
    // else with the packaged key.
    template <class T>
    engine::Task<T> Latest(const std::string& id, LoadMember<T> member);
    // The packaged asset of `key` loaded as T and remembered, or null when the key has no
    // location (of any type).
    template <class T>
    engine::Task<T*> LoadLocal(std::string key);
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
    static engine::Task<engine::AudioClip*> LoadAudioFile(std::filesystem::path file);
    static engine::Texture2D* LoadTextureFile(const std::filesystem::path& file);

    std::vector<engine::Ref<engine::TextAsset>> _textAssets;
    std::vector<engine::Ref<engine::AudioClip>> _audioAssets;
    std::vector<engine::Ref<engine::Texture2D>> _textureAssets;
};

}  // namespace Framework
