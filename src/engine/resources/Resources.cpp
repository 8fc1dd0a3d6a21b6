/*
 * Resolves extensionless paths to files under the resources folder, loads them through the asset
 * database and remembers the records per engine. Load tries that map first, then FindFile, then
 * the database; LoadAsync defers the same Load to the scheduler. Because the map belongs to the
 * current engine, the unload calls work on that engine's entries only.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/AssetDatabase.h"
#include "engine/resources/ContentFiles.h"
#include "engine/resources/RuntimeAssets.h"

namespace engine {

namespace {

// The running engine's loaded built-in resources by (path, type); each entry keeps its asset
// alive until it is unloaded or the engine ends.
struct LoadedResources {
    std::map<std::pair<std::string, std::string>, std::shared_ptr<AssetRecord>> byPath;
};

std::map<std::pair<std::string, std::string>, std::shared_ptr<AssetRecord>>& Loaded() {
    return Engine::Current().Get<LoadedResources>().byPath;
}

}  // namespace

// Only the last extension is stripped when matching, so "a.b" finds "a.b.txt" but "a" does not. A
// file without an extension is never a candidate.
std::optional<std::string> Resources::FindFile(const std::string& path, const std::string& type) {
    if (!IsInsidePath(path)) return std::nullopt;
    std::filesystem::path rel(path);
    std::filesystem::path dir = AssetDatabase::Instance().contentRoot() / kFolder / rel.parent_path();
    std::string wanted = rel.filename().string();
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return std::nullopt;
    std::vector<std::string> names;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::filesystem::path name = it->path().filename();
        if (name.stem().string() != wanted || !name.has_extension()) continue;
        auto format = AssetDatabase::FormatOf(name.string());
        if (format && AssetDatabase::CanLoadAs(*format, type)) names.push_back(name.string());
    }
    if (names.empty()) return std::nullopt;
    // Directory iteration order is unspecified; sorting makes the choice repeatable, so of
    // "start.json" and "start.lua", when both fit the type, the first is taken.
    std::sort(names.begin(), names.end());
    std::filesystem::path file = std::filesystem::path(kFolder) / rel.parent_path() / names.front();
    return file.generic_string();
}

// The type is part of the key, so one path loaded as two types has two entries. Failures are not
// stored, which means a later call searches the disk again.
Object* Resources::Load(const std::string& path, const std::string& type) {
    // Keyed by the full path: the database's content folder may change while the engine runs.
    auto key = std::make_pair((AssetDatabase::Instance().contentRoot() / kFolder / path).string(), type);
    auto& loaded = Loaded();
    if (auto it = loaded.find(key); it != loaded.end()) {
        if (it->second->alive()) return it->second->object();
        // The asset was destroyed while its record stayed in the map; dropping the entry lets the
        // code below load it afresh.
        loaded.erase(it);
    }
    if (!AssetDatabase::IsKnownType(type)) {
        Log::Error("Resources.Load: '" + type + "' is not an asset type (path '" + path + "')");
        return nullptr;
    }
    auto file = FindFile(path, type);
    if (!file) return nullptr;
    try {
        auto rec = AssetDatabase::Instance().Load(*file, type);
        loaded[key] = rec;
        return rec->object();
    } catch (const ContentError& e) {
        Log::Error(std::string("Resources.Load '") + path + "': " + e.what());
        return nullptr;
    }
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path, const std::string& type) {
    auto request = std::make_shared<ResourceRequest>();
    // The lambda shares ownership of the request, so it survives until it has run even if the
    // caller drops its pointer. The asset is set before Complete so that whoever is waiting finds
    // it there.
    auto run = [request, path, type] {
        request->asset_ = Ref<Object>(Load(path, type));
        request->SetProgress(1.0f);
        request->Complete();
    };
    if (Engine::HasCurrent()) {
        Engine::Current().scheduler().Post(run);
    } else {
        run();
    }
    return request;
}

void Resources::UnloadAsset(Object* asset) {
    if (!asset) return;
    if (!dynamic_cast<Asset*>(asset)) {
        Log::Error("UnloadAsset may only be used on individual assets and not on scene objects ('" + asset->name() + "')");
        return;
    }
    AssetDatabase::Instance().Unload(asset);
    auto& loaded = Loaded();
    // Sweeps the whole map because one asset may sit under several keys, and erases by iterator
    // since erasing invalidates the current one.
    for (auto it = loaded.begin(); it != loaded.end();) {
        if (!it->second->alive()) {
            it = loaded.erase(it);
        } else {
            ++it;
        }
    }
}

void Resources::UnloadUnusedAssets() {
    if (!Engine::HasCurrent()) return;  // what an engine held went with it
    // Clearing drops only this map's references; a record shared elsewhere stays alive.
    Loaded().clear();
    RuntimeAssets::Collect();
}

}  // namespace engine
