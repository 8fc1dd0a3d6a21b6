#pragma once
// The content folder's asset database: turns a content file into an engine asset of a requested
// type and shares each loaded asset between everyone who asks for it while it is held. The
// built-in resources (Resources) and the addressable assets (Addressables) both load through it.
// File formats: docs/asset-formats.md.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

// How a file's content is read, decided by its extension.
enum class AssetFormat { Text, Data, Image, Audio, Material, Sprite, SpriteAtlas, Template };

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
    // The one database of the process.
    static AssetDatabase& Instance();

    // The content folder: the one set here, else the current engine's.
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

private:
    AssetDatabase() = default;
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
