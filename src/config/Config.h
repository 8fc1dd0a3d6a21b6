#pragma once
// The entry point of the game's configuration: the registry of configuration documents, loaded
// once at launch and loaded again while the game runs when the hot update saves a new copy of
// one ("AssetsUpdated"); the gun configuration; and the two document loaders the holders use.
//
// Registry keys are KEY_PREFIX followed by the document's path in the asset list, which is
// the document's addressable key (so "Assets/FPS/Res/HotFix//Assets/FPS/Res/HotFix/Configs/
// GunConfig.json"): the hot-reload handler forms the same key from the paths the update saved.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigModel.h"
#include "engine/async/Task.h"

namespace FPS::Scripts::Configs {

class GunConfigAccessor;
class ItemConfigModel;
template <class T>
class ConfigList;

class Config {
public:
    static constexpr const char* KEY_PREFIX = "Assets/FPS/Res/HotFix//";
    // Documents nested deeper than this are refused rather than read (a guard for the stack of
    // everything that walks a parsed value).
    static constexpr int MAX_DOCUMENT_DEPTH = 64;

    // Makes the gun list anew (GUN().InitGunConfig()) and the item list, starts a new registry
    // with both and then every holder given to RegisterAtLaunch, listens for "AssetsUpdated", and
    // loads every registered holder in order. A holder that finds no document logs "Config
    // Initialize, load <key> failed" and stops the walk: the result is false and later holders
    // stay unloaded. A document that does not read fails the task with its ConfigError.
    //
    // Documents load with LatestLocal, so the patch list must have been read first
    // (Service::ASSET().Initialize()), or a copy patched at an earlier launch is not seen.
    static engine::Task<bool> Initialize();

    // The gun configuration accessor.
    static GunConfigAccessor& GUN();
    // The item kinds (Configs/ItemConfig.json); an unloaded list until the first Initialize.
    static std::shared_ptr<ConfigList<ItemConfigModel>> ITEM();

    // The newest local copy (packaged or patched) of a document: nothing when it is absent or
    // empty; otherwise one JSON object / one JSON array of objects, or a ConfigError naming the
    // document.
    static engine::Task<std::optional<JObject>> LoadConfigModel(std::string assetId);
    static engine::Task<std::optional<std::vector<JObject>>> LoadConfigModels(std::string assetId);
    // A holder's asset location: "Assets/FPS/Res/HotFix/" combined with "Configs/" + assetId +
    // ".json", or with path + "/" + assetId + ".json" (a rooted path replaces the prefix).
    static std::string DocumentUri(const std::string& assetId);
    static std::string DocumentUri(const std::string& assetId, const std::string& path);
    // A document's text read as JSON, or a ConfigError naming the document.
    static JObject ParseDocument(const std::string& assetId, const std::string& text);

    // The registry key of a document, from its path in the asset list.
    static std::string KeyOf(const std::string& manifestPath) { return KEY_PREFIX + manifestPath; }
    // A holder that every Initialize registers (under KeyOf(its AssetId)) after the game's own
    // documents, so that it is loaded at launch and reloaded when patched. Holders registered
    // any other way would be lost when Initialize starts its new registry.
    static void RegisterAtLaunch(std::shared_ptr<IConfigList> holder);
    // The registry as it stands: the keys in order, and the holder under a key (or null).
    static std::vector<std::string> Keys();
    static std::shared_ptr<IConfigList> Find(const std::string& key);

    // Forgets the registry, the launch holders, the item list and the subscription (tests, and
    // a second engine in one process).
    static void ResetForNewProcess();

private:
    static void SubscribeAssetUpdated();
    static void OnAssetsUpdated(const std::vector<std::string>& paths);
    static void Register(std::shared_ptr<IConfigList> holder);
};

}  // namespace FPS::Scripts::Configs
