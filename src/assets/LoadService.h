#pragma once
// Typed asynchronous loading of one asset from one layer: packaged (Local), patch, cached
// remote, or the newest of packaged and patch (LatestLocal).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetManifest.h"
#include "engine/async/Task.h"

namespace Framework {

using ByteArray = std::vector<uint8_t>;

class LoadService {
public:
    // The packaged layer: the text of the packaged asset with an addressable key, or nullopt
    // when the key has no location. Set by the addressable layer at start-up; until then the
    // key is read as a file below the content folder.
    using LocalTextSource = std::function<std::optional<std::string>(const std::string& key)>;
    void SetLocalTextSource(LocalTextSource source) { _localText = std::move(source); }

    engine::Task<std::optional<std::string>> LoadStringAsync(std::string assetIdOrPath, AssetLoadType type);
    engine::Task<std::optional<ByteArray>> LoadBytesAsync(std::string assetIdOrPath, AssetLoadType type);
    // Text of a patched "assets/<path>.txt" when it is not blank, else of the built-in text
    // resource `path`; fails when neither exists.
    engine::Task<std::string> LoadStringAsync(std::string path);

    void ReleaseAssets();
    void OnSceneLoadStart() { ReleaseAssets(); }
    size_t cachedTextCount() const { return _textAssets.size(); }

private:
    std::optional<std::string> LoadLocalText(const std::string& key);
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);

    LocalTextSource _localText;
    std::vector<std::string> _textAssets;  // keys of packaged text loads, one per load
};

}  // namespace Framework
