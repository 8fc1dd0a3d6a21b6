#include "assets/LoadService.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assets/AssetService.h"
#include "assets/Service.h"
#include "engine/core/Application.h"

namespace Framework {
namespace fs = std::filesystem;

std::optional<std::string> LoadService::ReadFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::string> LoadService::LoadLocalText(const std::string& key) {
    std::optional<std::string> text;
    if (_localText) {
        text = _localText(key);
    } else {
        text = ReadFile(fs::path(engine::Application::streamingAssetsPath()) / key);
    }
    if (text) _textAssets.push_back(key);
    return text;
}

engine::Task<std::optional<std::string>> LoadService::LoadStringAsync(std::string id, AssetLoadType type) {
    switch (type) {
        case AssetLoadType::Local: co_return LoadLocalText(id);
        case AssetLoadType::Patch: co_return ReadFile(AssetService::GetPatchCacheUri(id));
        case AssetLoadType::Remote: co_return ReadFile(AssetService::GetRemoteCacheUri(id));
        case AssetLoadType::LatestLocal:
            if (Service::ASSET().HasPatchUpdate(id))
                co_return co_await LoadStringAsync(Service::ASSET().GetPatchVersion(id)->path, AssetLoadType::Patch);
            co_return co_await LoadStringAsync(id, AssetLoadType::Local);
    }
    co_return std::nullopt;
}

engine::Task<std::optional<ByteArray>> LoadService::LoadBytesAsync(std::string id, AssetLoadType type) {
    auto toBytes = [](const std::optional<std::string>& s) -> std::optional<ByteArray> {
        if (!s) return std::nullopt;
        return ByteArray(s->begin(), s->end());
    };
    switch (type) {
        case AssetLoadType::Local: co_return toBytes(LoadLocalText(id));
        case AssetLoadType::Patch: co_return toBytes(ReadFile(AssetService::GetPatchCacheUri(id)));
        case AssetLoadType::Remote: co_return std::nullopt;
        case AssetLoadType::LatestLocal:
            if (Service::ASSET().HasPatchUpdate(id))
                co_return co_await LoadBytesAsync(Service::ASSET().GetPatchVersion(id)->path, AssetLoadType::Patch);
            co_return co_await LoadBytesAsync(id, AssetLoadType::Local);
    }
    co_return std::nullopt;
}

engine::Task<std::string> LoadService::LoadStringAsync(std::string path) {
    auto text = co_await LoadStringAsync("assets/" + path + ".txt", AssetLoadType::Patch);
    bool blank = !text || text->find_first_not_of(" \t\r\n\v\f") == std::string::npos;
    if (!blank) co_return *text;
    auto builtIn = ReadFile(fs::path(engine::Application::streamingAssetsPath()) / "resources" / path);
    if (!builtIn) builtIn = ReadFile(fs::path(engine::Application::streamingAssetsPath()) / "resources" / (path + ".txt"));
    if (!builtIn) throw std::runtime_error("no text for " + path + ": neither a patch file nor a built-in resource");
    co_return *builtIn;
}

void LoadService::ReleaseAssets() { _textAssets.clear(); }

}  // namespace Framework
