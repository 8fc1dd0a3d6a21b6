// The assets as the scripts see them: GlobalRes (the game's loader), Resources (built-in
// resources by path), the engine's asset types, and asset delivery: the layer tables of the
// update service and the typed loads of the load service (results arrive in a callback).
#include <string>

#include "assets/AssetService.h"
#include "assets/AssetsModule.h"
#include "assets/GlobalRes.h"
#include "assets/LoadService.h"
#include "assets/Service.h"
#include "engine/lua/Binder.h"
#include "engine/lua/ScriptCallback.h"
#include "net/IWebRequestCallback.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/DataAsset.h"
#include "engine/resources/Material.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Sprite.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/Texture2D.h"

namespace lua = engine::lua;
using lua::Names;
using namespace engine;

namespace {

// Describes the engine's asset classes to the script registry. A property given one accessor is
// read-only to scripts; Material is the one type here whose properties also pass setters, for
// color and mainTexture. Other changes go through methods such as SetPixel or SetColor.
void RegisterAssetTypes(lua::Registry& r) {
    r.Class<Texture2D, Object>("Texture2D")
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height)
        .Method("GetPixel", &Texture2D::GetPixel, Names{"x", "y"})
        .Method("SetPixel", &Texture2D::SetPixel, Names{"x", "y", "color"});

    r.Class<AudioClip, Object>("AudioClip")
        .Property("length", &AudioClip::length)
        .Property("channels", &AudioClip::channels)
        .Property("frequency", &AudioClip::frequency)
        .Property("samples", &AudioClip::samples);

    r.Class<Material, Object>("Material")
        .Property("shader", [](const Material& m) { return m.shaderName(); })
        .Property("color", &Material::color, &Material::set_color)
        .Property("mainTexture", &Material::mainTexture, &Material::set_mainTexture)
        .Property("shaderKeywords", [](const Material& m) {
            // Builds a new list on each call, so a script that edits the list does not change the
            // material; it has to use EnableKeyword or DisableKeyword. Taking begin and end from
            // two calls relies on shaderKeywords() returning a reference to the same container
            // both times.
            return std::vector<std::string>(m.shaderKeywords().begin(), m.shaderKeywords().end());
        })
        .Method("EnableKeyword", &Material::EnableKeyword, Names{"keyword"})
        .Method("DisableKeyword", &Material::DisableKeyword, Names{"keyword"})
        .Method("IsKeywordEnabled", &Material::IsKeywordEnabled, Names{"keyword"})
        .Method("HasProperty", &Material::HasProperty, Names{"name"})
        .Method("GetColor", &Material::GetColor, Names{"name"})
        .Method("SetColor", &Material::SetColor, Names{"name", "value"})
        .Method("GetFloat", &Material::GetFloat, Names{"name"})
        .Method("SetFloat", &Material::SetFloat, Names{"name", "value"})
        .Method("GetTexture", &Material::GetTexture, Names{"name"})
        .Method("SetTexture", &Material::SetTexture, Names{"name", "value"});

    r.Class<Sprite, Object>("Sprite")
        .Property("texture", &Sprite::texture)
        .Property("rect", &Sprite::rect)
        .Property("pivot", &Sprite::pivot)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .Property("border", &Sprite::border);

    // The tag goes through a lambda whose deduced return type is a plain value, so the caller gets
    // a copy and not a reference into the atlas. The shader name and a record's dataType are
    // wrapped the same way.
    r.Class<SpriteAtlas, Object>("SpriteAtlas")
        .Property("tag", [](const SpriteAtlas& a) { return a.tag(); })
        .Property("spriteCount", &SpriteAtlas::spriteCount)
        .Method("GetSprite", &SpriteAtlas::GetSprite, Names{"name"})
        .Method("GetSprites", &SpriteAtlas::GetSprites);

    // `bytes` is built from an iterator range, so its length comes from the data and a zero byte
    // in the middle does not cut it short. As with the keywords, both calls to bytes() must refer
    // to one container.
    r.Class<TextAsset, Object>("TextAsset")
        .Property("text", &TextAsset::text)
        .Property("bytes", [](const TextAsset& t) { return std::string(t.bytes().begin(), t.bytes().end()); });

    // `data` is serialised again each time its lambda runs, so a script that needs several fields
    // does better to read it once and keep the text. Changing that text does not alter the record.
    r.Class<DataAsset, Object>("DataAsset")
        .Doc("A data record; `data` is its JSON text.")
        .Property("dataType", [](const DataAsset& d) { return d.dataType(); })
        .Property("data", [](const DataAsset& d) { return d.data().dump(); });

    // Load is registered twice under one name, with one and with two arguments. Each lambda fixes
    // one argument list, which the bare address of an overloaded function could not do.
    r.Static("Resources")
        .Static("Load", [](const std::string& path) { return Resources::Load(path); }, Names{"path"})
        .Static("Load", [](const std::string& path, const std::string& type) { return Resources::Load(path, type); },
                Names{"path", "typeName"})
        .Static("UnloadAsset", &Resources::UnloadAsset, Names{"asset"})
        .Static("UnloadUnusedAssets", &Resources::UnloadUnusedAssets);
}

// The cache key that GlobalRes.Load(path) gives a path, for releasing what a script loaded.
std::string LoadedTypeOf(const std::string& path) {
    // The test is a case-sensitive search anywhere in the path: "UI/Textures/Cards/a" gives
    // "Texture2D", while "UI/Panel" and "textures/cards/a" give "Object". It has to stay in step
    // with the type GlobalRes::Load picks for a path, or Release builds a key that matches nothing
    // loaded.
    return path.find("Textures/Cards") != std::string::npos ? "Texture2D" : "Object";
}

// Exposes the loader's static functions. Lambdas stand in where a call needs a fixed argument list
// or template instance, since a function pointer carries neither default arguments nor an unchosen
// overload. The labels and `_loadByAddressable` are read when their lambdas run and have no
// setter, so scripts can look but not assign.
void RegisterGlobalRes(lua::Registry& r) {
    r.Static("GlobalRes")
        .StaticProperty("label_preload_gameObject", [] { return std::string(GlobalRes::label_preload_gameObject); })
        .StaticProperty("label_preload_audio", [] { return std::string(GlobalRes::label_preload_audio); })
        .StaticProperty("label_preload_spriteatlas", [] { return std::string(GlobalRes::label_preload_spriteatlas); })
        .StaticProperty("label_preload_materials", [] { return std::string(GlobalRes::label_preload_materials); })
        .StaticProperty("_loadByAddressable", [] { return GlobalRes::_loadByAddressable; })
        .Static("Load", [](const std::string& path) { return GlobalRes::Load(path); }, Names{"path"})
        .Static("Load", [](const std::string& path, bool byAddressable) { return GlobalRes::Load(path, byAddressable); },
                Names{"path", "loadByAddressable"})
        .Static("LoadGameObject", [](const std::string& path) { return GlobalRes::LoadGameObject(path); }, Names{"path"})
        .Static("LoadGameObject",
                [](const std::string& path, std::function<void(GameObject*)> func) {
                    // `func` is taken by value and moved on, so the script's callback is handed
                    // over without another copy.
                    return GlobalRes::LoadGameObject(path, std::move(func));
                },
                Names{"path", "func"})
        .Static("LoadTransform", &GlobalRes::LoadTransform, Names{"path"})
        .Static("LoadTexture2D", &GlobalRes::LoadTexture2D, Names{"path"})
        .Static("Instantiate", [](const std::string& path) { return GlobalRes::Instantiate<GameObject>(path); },
                Names{"path"})
        .Static("Instantiate",
                [](const std::string& path, Transform* parent) { return GlobalRes::Instantiate<GameObject>(path, parent); },
                Names{"path", "parent"})
        .Static("Instantiate",
                [](const std::string& path, Transform* parent, bool stays) {
                    // The template argument is settled here as GameObject, because a binding needs
                    // a concrete function; the three Instantiate forms differ just in how many
                    // arguments they forward.
                    return GlobalRes::Instantiate<GameObject>(path, parent, stays);
                },
                Names{"path", "parent", "worldPositionStays"})
        // The preloads run on by themselves; scripts follow them through the callbacks.
        .Static("PreLoadHomeRes", [] { auto running = GlobalRes::PreLoadHomeRes(); })
        .Static("HasBattlePreloaded", &GlobalRes::HasBattlePreloaded)
        .Static("PreloadBattleRes",
                [](std::function<void(float)> loadCall) { auto running = GlobalRes::PreloadBattleRes(std::move(loadCall)); },
                Names{"loadCall"})
        // Scripts name no C++ type: the key is the one GlobalRes.Load(path) made, or the type given.
        .Static("Release",
                [](const std::string& path, float delay) { GlobalRes::ReleaseLater(path + "_" + LoadedTypeOf(path), delay); },
                Names{"path", "delayTime"})
        .Static("Release",
                [](const std::string& path, float delay, const std::string& typeName) {
                    // The type name is joined on exactly as given: "UI/Panel" with "Sprite"
                    // releases "UI/Panel_Sprite". The two-argument form would use
                    // "UI/Panel_Object" for the same path, so an asset loaded under another type
                    // needs this form.
                    GlobalRes::ReleaseLater(path + "_" + typeName, delay);
                },
                Names{"path", "delayTime", "typeName"});
}

using Framework::AssetItemConfig;
using Framework::AssetLoadType;
using Framework::AssetService;
using Framework::LoadService;

// What a load hands to a script: bytes travel as a Lua string.
template <class T>
const T& ForScript(const T& value) {
    // Returns the argument itself, so the reference is good just as long as the argument is. The
    // lambda in Start returns by value, which makes the copy that outlives it.
    return value;
}
// For optional bytes this plain function is as good a match as the template above, and overload
// resolution then prefers the non-template. It must stay declared before Start, whose call would
// otherwise find the template alone and pass the raw array on.
std::optional<std::string> ForScript(const std::optional<Framework::ByteArray>& bytes) {
    // Absent bytes stay an empty optional instead of turning into an empty string, so no result
    // and a result of length zero remain distinct.
    if (!bytes) return std::nullopt;
    return Util::Web::TextOf(*bytes);
}

// The result reaches the script in the callback (LoadService's Doc line says how).
template <class T>
void Start(engine::Task<T> load, lua::Function callback, const char* what) {
    // Start returns without waiting for the load. `running` is destroyed at that point, so
    // delivery depends on a task that carries on after its handle is gone. The label is put
    // together here: "LoadTextureAsync" becomes "LoadService.LoadTextureAsync".
    auto running = lua::DeliverToScript(std::move(load), std::move(callback), std::string("LoadService.") + what,
                                        [](const T& result) { return ForScript(result); });
}

// Exposes the update service's tables and the load service's typed loads. Lookups answer at once;
// DownloadAsset and the Load methods take a callback and give the script no return value. Each of
// those loads goes through Start, which adds the label and the conversion for scripts.
void RegisterAssetDelivery(lua::Registry& r) {
    // Scripts can name just the values listed here, so a new enumerator needs its own row before
    // they can pass it by name.
    r.Enum<AssetLoadType>("AssetLoadType", {{"Local", AssetLoadType::Local},
                                            {"Patch", AssetLoadType::Patch},
                                            {"Remote", AssetLoadType::Remote},
                                            {"LatestLocal", AssetLoadType::LatestLocal}});

    r.Value<AssetItemConfig>("AssetItemConfig")
        .Doc("One asset of a layer's list: its path (the asset id), version and SHA-256 digest.")
        .Field("path", &AssetItemConfig::path)
        .Field("version", &AssetItemConfig::version)
        .Field("digest", &AssetItemConfig::digest);

    r.Class<AssetService>("AssetService")
        .Method("HasPatchUpdate", &AssetService::HasPatchUpdate, Names{"assetId"})
        .Method("HasRemoteUpdate", &AssetService::HasRemoteUpdate, Names{"assetId"})
        .Method("HasPatchLuaUpdate", &AssetService::HasPatchLuaUpdate)
        .Method("GetPatchVersion",
                [](const AssetService& a, const std::string& id) -> std::optional<AssetItemConfig> {
                    // The record is copied out of the pointer at once, so the script holds its own
                    // AssetItemConfig and does not depend on how long the service keeps the
                    // original. An unknown id gives an empty optional, not a blank record.
                    if (const AssetItemConfig* item = a.GetPatchVersion(id)) return *item;
                    return std::nullopt;
                },
                Names{"assetId"})
        .Method("GetRemoteVersion",
                [](const AssetService& a, const std::string& id) -> std::optional<AssetItemConfig> {
                    // Same copy and same empty result as GetPatchVersion, taken from the remote
                    // list.
                    if (const AssetItemConfig* item = a.GetRemoteVersion(id)) return *item;
                    return std::nullopt;
                },
                Names{"assetId"})
        // Downloads one asset of the remote list into the patch layer; `callback(ok)`.
        .Method("DownloadAsset",
                [](AssetService& a, const std::string& id, lua::Function callback) {
                    // Goes to DeliverToScript directly, because Start would label it as a
                    // LoadService call and the result needs no conversion.
                    auto running = lua::DeliverToScript(a.DownloadAsset(id), std::move(callback), "AssetService.DownloadAsset");
                },
                Names{"assetId", "callback"})
        .Static("GetPatchCacheUri", &AssetService::GetPatchCacheUri, Names{"assetPath"})
        .Static("GetRemoteCacheUri", &AssetService::GetRemoteCacheUri, Names{"assetPath"})
        .Static("GetRemoteUri", &AssetService::GetRemoteUri, Names{"assetPath"})
        .Static("GetLocalUri", &AssetService::GetLocalUri, Names{"assetPath"})
        .Static("GetLocalConfigUri", &AssetService::GetLocalConfigUri, Names{"name"})
        .StaticProperty("CACHE_PATCH_DIR", &AssetService::CACHE_PATCH_DIR)
        .StaticProperty("CACHE_REMOTE_DIR", &AssetService::CACHE_REMOTE_DIR);

    r.Class<LoadService>("LoadService")
        .Doc("Loads complete later: `callback(result)`, or `callback(nil, error)` when the load fails.")
        .Method("LoadStringAsync",
                [](LoadService& l, const std::string& id, AssetLoadType type, lua::Function callback) {
                    Start(l.LoadStringAsync(id, type), std::move(callback), "LoadStringAsync");
                },
                Names{"assetIdOrPath", "type", "callback"})
        .Method("LoadStringAsync",
                [](LoadService& l, const std::string& path, lua::Function callback) {
                    // Shares its name and label with the form above, so an error report does not
                    // tell which of the two was called; this one leaves the layer to LoadService's
                    // own one-argument overload.
                    Start(l.LoadStringAsync(path), std::move(callback), "LoadStringAsync");
                },
                Names{"path", "callback"})
        .Method("LoadBytesAsync",
                [](LoadService& l, const std::string& id, AssetLoadType type, lua::Function callback) {
                    Start(l.LoadBytesAsync(id, type), std::move(callback), "LoadBytesAsync");
                },
                Names{"assetIdOrPath", "type", "callback"})
        .Method("LoadAudioClipAsync",
                [](LoadService& l, const std::string& id, AssetLoadType type, lua::Function callback) {
                    Start(l.LoadAudioClipAsync(id, type), std::move(callback), "LoadAudioClipAsync");
                },
                Names{"assetIdOrPath", "type", "callback"})
        .Method("LoadTextureAsync",
                [](LoadService& l, const std::string& id, AssetLoadType type, lua::Function callback) {
                    Start(l.LoadTextureAsync(id, type), std::move(callback), "LoadTextureAsync");
                },
                Names{"assetIdOrPath", "type", "callback"})
        .Method("ReleaseAssets", &LoadService::ReleaseAssets)
        .Method("OnSceneLoadStart", &LoadService::OnSceneLoadStart);

    // Each lambda looks its service up when it runs, so registering does not build the services,
    // and a read after Service::Reset gives the new one. A script that stored the earlier value
    // still holds the old address.
    r.Static("Service")
        .StaticProperty("ASSET", [] { return &Framework::Service::ASSET(); })
        .StaticProperty("LOADER", [] { return &Framework::Service::LOADER(); });
}

}  // namespace

// The one entry point of these bindings; the helpers above are local to this source and all fill
// the registry passed in.
void RegisterAssetsLua(lua::Registry& r) {
    RegisterAssetTypes(r);
    RegisterGlobalRes(r);
    RegisterAssetDelivery(r);
}
