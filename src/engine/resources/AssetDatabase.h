#pragma once
// The content folder's asset database: turns a content file into an engine asset of a requested
// type and shares each loaded asset between everyone who asks for it while it is held. The
// built-in resources (Resources) and the addressable assets (Addressables) both load through it.
// File formats: docs/asset-formats.md.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Asset;
class AssetRecord;
class AssetDatabase;

// How a file's content is read, decided by its extension. Formats that subsystems add with
// AssetDatabase::RegisterFormat (meshes, animation clips, controllers) take the values from
// kFirstRegisteredFormat on.
enum class AssetFormat { Text, Data, Image, Audio, Material, Sprite, SpriteAtlas, Template };
inline constexpr int kFirstRegisteredFormat = 100;

// What a registered decoder is given: the file, and a way to load the assets it is made with.
class AssetDecodeContext {
public:
    const std::string& file;            // relative to the content root, as the caller named it
    const std::filesystem::path& path;  // on disk
    const std::string& name;            // the asset's name: the file name without its extension
    // Loads an asset this one is made with and keeps it while this one lives; a failure throws
    // ContentError naming this file, `where` and the broken dependency.
    Object* Dependency(const std::string& file, const std::string& type, const std::string& where);

private:
    friend class AssetDatabase;
    AssetDecodeContext(const std::string& f, const std::filesystem::path& p, const std::string& n, AssetRecord& owner,
                       AssetDatabase& db)
        : file(f), path(p), name(n), owner_(owner), db_(db) {}
    AssetRecord& owner_;
    AssetDatabase& db_;
};

// Makes an asset from a file, or throws ContentError naming the file and the problem.
using AssetDecoder = std::function<std::unique_ptr<Asset>(AssetDecodeContext&)>;

// One loaded asset. Whoever holds the record keeps the asset (and what it was loaded with, such
// as a material's textures) alive; the last holder to let go frees it. Unloading it explicitly
// destroys it at once for everyone (Refs to it read null).
class AssetRecord {
public:
    ~AssetRecord();
    AssetRecord(const AssetRecord&) = delete;
    AssetRecord& operator=(const AssetRecord&) = delete;

    Object* object() const { return object_.get(); }
    bool alive() const { return object_.alive(); }
    // The file relative to the content root, and the type it was loaded as.
    const std::string& file() const { return file_; }
    const std::string& type() const { return type_; }

private:
    friend class AssetDatabase;
    AssetRecord(std::string file, std::string type) : file_(std::move(file)), type_(std::move(type)) {}
    void Destroy();

    std::string file_, type_;
    std::unique_ptr<Object> owned_;  // decoded assets
    Ref<GameObject> prefab_;         // a template's object, built under the database's holder
    Ref<Object> object_;             // what callers get
    std::vector<std::shared_ptr<AssetRecord>> dependencies_;
};

class AssetDatabase {
public:
    // The running engine's database (Engine::Get): made on first use, gone with the engine, so
    // that no record, prefab or content folder of one engine reaches another. Throws
    // std::logic_error when no engine runs.
    static AssetDatabase& Instance();
    // A database of its own (a tool, a fuzzer); it loads templates only while an engine runs.
    AssetDatabase() = default;
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The content folder: the one set here, else the current engine's ("content" without one).
    std::filesystem::path contentRoot() const;
    void SetContentRoot(std::optional<std::filesystem::path> root);

    // Loads `file` (relative to the content root, '/'-separated) as `type` ("Object" for the
    // file's own type), sharing the record of a live load of the same file and type.
    // Throws ContentError naming the file when the file is missing, malformed or not of the type.
    std::shared_ptr<AssetRecord> Load(const std::string& file, const std::string& type);

    // Destroys a loaded asset at once (its Refs read null); the next load reads the file again.
    // False when the object is not an asset (texture, clip, ...) of this database; templates
    // are never unloaded this way.
    bool Unload(Object* asset);
    // Forgets every shared record (held records stay valid with their holders).
    void Clear();
    size_t LiveCount() const;

    static std::optional<AssetFormat> FormatOf(std::string_view file);
    // The type a format loads as by default ("Texture2D" for images).
    static const char* NaturalType(AssetFormat format);
    // Whether a file of `format` can be loaded as `type`.
    static bool CanLoadAs(AssetFormat format, std::string_view type);
    // Whether the engine knows the type name at all.
    static bool IsKnownType(std::string_view type);

    // The inactive object under which templates live as prefabs (it survives scene loads).
    GameObject* PrefabHolder();

    // Adds a file format: files with `extension` (".obj", lower case, with its dot) load as
    // `typeName` through `decoder`. Call at start-up; registering an extension again replaces
    // its decoder.
    static void RegisterFormat(const std::string& extension, const std::string& typeName, AssetDecoder decoder);

private:
    friend class AssetDecodeContext;
    std::shared_ptr<AssetRecord> Decode(const std::string& file, AssetFormat format, const std::string& type);
    // Loads what an asset is made with and keeps it with the asset; errors name the owner.
    std::shared_ptr<AssetRecord> LoadDependency(AssetRecord& owner, const std::string& file, const std::string& type,
                                                const std::string& where);
    void DecodeMaterial(AssetRecord& rec, const std::filesystem::path& path, const std::string& name);
    void DecodeSprite(AssetRecord& rec, const std::filesystem::path& path, const std::string& name);
    void DecodeAtlas(AssetRecord& rec, const std::filesystem::path& path, const std::string& name);

    std::optional<std::filesystem::path> root_;
    std::map<std::pair<std::string, std::string>, std::weak_ptr<AssetRecord>> shared_;
    Ref<GameObject> holder_;
};

}  // namespace engine
