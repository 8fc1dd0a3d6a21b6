/*
 * Turns content files into engine objects and shares each one while somebody holds it. Load checks
 * the path, the extension and the requested type, looks for a live record under path and type, and
 * otherwise has Decode read the file and build the object. Decode goes back through Load for
 * whatever the object is made with, and the new record keeps those records, so a material's
 * textures last at least as long as its record. The database holds weak pointers, so lifetime lies
 * with the holders, while Unload ends an object early for everybody. Formats added with
 * RegisterFormat sit in one process-wide list, which must be filled before such files are loaded.
 */
#include "engine/resources/AssetDatabase.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>

#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/ContentFiles.h"
#include "engine/resources/DataAsset.h"
#include "engine/resources/Material.h"
#include "engine/resources/Sprite.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/Texture2D.h"

namespace engine {

// --- AssetRecord -------------------------------------------------------------------------

AssetRecord::~AssetRecord() { Destroy(); }

// Runs from Unload and again from the destructor. The second run finds the prefab reference empty,
// the owned asset dead and object_ null, so it changes nothing.
void AssetRecord::Destroy() {
    // A prefab belongs to its scene; it can only be destroyed while its engine runs.
    if (prefab_ && Engine::HasCurrent()) Object::DestroyImmediate(prefab_.get());
    prefab_.reset();
    // Marks the asset dead but keeps its memory: owned_ is freed with the record, so holders that
    // still have the record after an Unload see a dead object, not a freed one.
    if (owned_ && !owned_->IsDead()) {
        if (auto* asset = dynamic_cast<Asset*>(owned_.get())) asset->DestroyNow();
    }
    // Makes alive() false even for a record that owns nothing itself, such as a template loaded as
    // a Transform. Load relies on this to decode the file again.
    object_.reset();
}

// --- Type names ---------------------------------------------------------------------------

std::string TypeNameOf(const Object* obj) {
    // A null pointer gives the text "null", so a log line can pass a reference that has died.
    if (!obj) return "null";
    if (auto* a = dynamic_cast<const Asset*>(obj)) return a->assetTypeName();
    if (dynamic_cast<const GameObject*>(obj)) return "GameObject";
    if (auto* c = dynamic_cast<const Component*>(obj)) {
        // A component type without a registered name gives an empty string here. The cast below
        // then tells a Transform from other components.
        const std::string& name = c->typeName();
        if (!name.empty()) return name;
        return dynamic_cast<const Transform*>(obj) ? "Transform" : "Component";
    }
    return "Object";
}

// --- Formats ------------------------------------------------------------------------------

namespace {

// Gives the last extension in lower case with its dot: "Icons/Star.PNG" gives ".png" and
// "start.lua.txt" gives ".txt". A dot before the last slash belongs to a folder, so "v1.2/readme"
// gives an empty string.
std::string LowerExtension(std::string_view file) {
    auto slash = file.find_last_of('/');
    auto dot = file.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    std::string ext(file.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The asset's name: the file name without its last extension ("start.lua.txt" -> "start.lua").
std::string StemOf(const std::string& file) {
    std::filesystem::path p(file);
    return p.stem().string();
}

// The extension is compared exactly with what LowerExtension returns, so it must be stored in
// lower case with its dot.
struct RegisteredFormat {
    std::string extension, typeName;
    AssetDecoder decoder;
};

// Formats added by subsystems; a deque keeps the type names' addresses stable.
std::deque<RegisteredFormat>& Registered() {
    // Built on the first call, so formats can be registered during static initialisation, whatever
    // the order. The list is shared by every database in the process and has no lock.
    static std::deque<RegisteredFormat> formats;
    return formats;
}

// The format's value is an index into the list plus kFirstRegisteredFormat: 101 is the entry at
// index 1. Built-in formats give a negative index and so a null result.
const RegisteredFormat* RegisteredOf(AssetFormat format) {
    int index = static_cast<int>(format) - kFirstRegisteredFormat;
    auto& list = Registered();
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

void AssetDatabase::RegisterFormat(const std::string& extension, const std::string& typeName, AssetDecoder decoder) {
    auto& list = Registered();
    // An extension registered before is replaced in place, which keeps its index and therefore its
    // AssetFormat value. Removing or reordering entries would make format values already handed
    // out point at other decoders.
    for (auto& f : list)
        if (f.extension == extension) {
            f.typeName = typeName;
            f.decoder = std::move(decoder);
            return;
        }
    list.push_back({extension, typeName, std::move(decoder)});
}

// The record that LoadDependency adds to the owner keeps the returned object's record held, so the
// decoder can store the plain pointer in the asset it makes.
Object* AssetDecodeContext::Dependency(const std::string& depFile, const std::string& type, const std::string& where) {
    return db_.LoadDependency(owner_, depFile, type, where)->object();
}

std::optional<AssetFormat> AssetDatabase::FormatOf(std::string_view file) {
    // This table is searched before the registered formats, so a built-in extension keeps its
    // meaning even if a subsystem registers the same one.
    static const std::map<std::string, AssetFormat> byExtension = {
        {".txt", AssetFormat::Text},          {".lua", AssetFormat::Text},       {".json", AssetFormat::Text},
        {".bytes", AssetFormat::Text},        {".csv", AssetFormat::Text},       {".xml", AssetFormat::Text},
        {".html", AssetFormat::Text},         {".htm", AssetFormat::Text},       {".yaml", AssetFormat::Text},
        {".yml", AssetFormat::Text},          {".md", AssetFormat::Text},        {".fnt", AssetFormat::Text},
        {".asset", AssetFormat::Data},        {".png", AssetFormat::Image},      {".jpg", AssetFormat::Image},
        {".jpeg", AssetFormat::Image},        {".tga", AssetFormat::Image},      {".bmp", AssetFormat::Image},
        {".mp3", AssetFormat::Audio},         {".mat", AssetFormat::Material},   {".sprite", AssetFormat::Sprite},
        {".spriteatlas", AssetFormat::SpriteAtlas}, {".prefab", AssetFormat::Template},
    };
    std::string ext = LowerExtension(file);
    auto it = byExtension.find(ext);
    if (it != byExtension.end()) return it->second;
    auto& registered = Registered();
    for (size_t i = 0; i < registered.size(); ++i)
        if (registered[i].extension == ext) return static_cast<AssetFormat>(kFirstRegisteredFormat + static_cast<int>(i));
    return std::nullopt;
}

// For a registered format the pointer leads into the list's own string, so it stays good until
// that extension is registered again with another type name.
const char* AssetDatabase::NaturalType(AssetFormat format) {
    switch (format) {
        case AssetFormat::Text: return "TextAsset";
        case AssetFormat::Data: return "DataAsset";
        case AssetFormat::Image: return "Texture2D";
        case AssetFormat::Audio: return "AudioClip";
        case AssetFormat::Material: return "Material";
        case AssetFormat::Sprite: return "Sprite";
        case AssetFormat::SpriteAtlas: return "SpriteAtlas";
        case AssetFormat::Template: return "GameObject";
    }
    // Registered values have no enumerator, so they match no case above and are looked up here.
    const RegisteredFormat* registered = RegisteredOf(format);
    return registered ? registered->typeName.c_str() : "Object";
}

// A ".png" loads as "Object", "Texture2D" or "Sprite", and a ".mat" as "Object" or "Material".
// Decode needs a branch of its own for each type allowed here beyond the natural one.
bool AssetDatabase::CanLoadAs(AssetFormat format, std::string_view type) {
    if (type == "Object" || type == NaturalType(format)) return true;
    // An image also loads as a sprite of the whole image; a template as its root's transform.
    if (format == AssetFormat::Image && type == "Sprite") return true;
    if (format == AssetFormat::Template && type == "Transform") return true;
    return false;
}

bool AssetDatabase::IsKnownType(std::string_view type) {
    // The transparent comparison lets a string_view be looked up without first making a string. A
    // new built-in type must be added here as well, or Load rejects its name before it looks at
    // the format.
    static const std::set<std::string, std::less<>> known = {"Object",   "TextAsset", "DataAsset",   "Texture2D",
                                                             "AudioClip", "Material", "Sprite",      "SpriteAtlas",
                                                             "GameObject", "Transform"};
    if (known.count(type)) return true;
    auto& registered = Registered();
    return std::any_of(registered.begin(), registered.end(), [&](const RegisteredFormat& f) { return f.typeName == type; });
}

// --- The database -------------------------------------------------------------------------

AssetDatabase& AssetDatabase::Instance() { return Engine::Current().Get<AssetDatabase>(); }

std::filesystem::path AssetDatabase::contentRoot() const {
    // The folder is worked out on each call, so without a root of its own the database follows the
    // settings of the engine that is current at that moment.
    if (root_) return *root_;
    if (Engine::HasCurrent()) return Engine::Current().settings().contentRoot;
    return "content";
}

void AssetDatabase::SetContentRoot(std::optional<std::filesystem::path> root) {
    root_ = std::move(root);
    // Entries found under the former root are dropped from sharing. Their records stay with
    // whoever holds them.
    shared_.clear();
}

GameObject* AssetDatabase::PrefabHolder() {
    if (!holder_) {
        // Inactive, so that nothing on a prefab wakes up; kept across scene loads.
        GameObject* holder = GameObject::Create("AssetDatabase");
        // Must come before anything is built under the holder, since Decode builds prefabs
        // straight into it. The holder is made again if the reference to it has died.
        holder->SetActive(false);
        Object::DontDestroyOnLoad(holder);
        holder_ = Ref<GameObject>(holder);
    }
    return holder_.get();
}

std::shared_ptr<AssetRecord> AssetDatabase::Load(const std::string& file, const std::string& type) {
    // Checked before the name is joined to the content root, so a path that leads outside the
    // folder is refused before any file is opened.
    if (!IsInsidePath(file)) throw ContentError(file, "not a path inside the content folder");
    auto format = FormatOf(file);
    if (!format) throw ContentError(file, "the file's extension is not an asset format the engine reads");
    // Asked before CanLoadAs so that a misspelled type gets its own message, not one about the
    // file's format.
    if (!IsKnownType(type)) throw ContentError(file, "'" + type + "' is not an asset type");
    if (!CanLoadAs(*format, type))
        throw ContentError(file, "a " + std::string(NaturalType(*format)) + " file cannot be loaded as " + type);
    // "Object" becomes the format's natural type before the key is made, so loading "a.png" as
    // "Object" and as "Texture2D" gives one shared record.
    std::string resolved = type == "Object" ? NaturalType(*format) : type;

    // The path is normalised so that "ui/./a.png" and "ui/a.png" share a record. The type is part
    // of the key because one image can be loaded both as a texture and as a sprite, which are
    // separate objects.
    auto key = std::make_pair((contentRoot() / file).lexically_normal().string(), resolved);
    if (auto it = shared_.find(key); it != shared_.end()) {
        // Two things can make an entry useless: its last holder let go, or the object was
        // destroyed while the record is still held. Both lead to a fresh decode.
        if (auto rec = it->second.lock(); rec && rec->alive()) return rec;
        shared_.erase(it);
    }
    auto rec = Decode(file, *format, resolved);
    // Stored only after Decode returns, so a load that throws leaves no entry behind and the next
    // one tries the file again.
    shared_[key] = rec;
    return rec;
}

std::shared_ptr<AssetRecord> AssetDatabase::LoadDependency(AssetRecord& owner, const std::string& file,
                                                         const std::string& type, const std::string& where) {
    try {
        auto dep = Load(file, type);
        // The owner holds the dependency from here on, which is why the decoders may keep plain
        // pointers to its object.
        owner.dependencies_.push_back(dep);
        return dep;
    } catch (const ContentError& e) {
        // The error names the file being loaded; the broken dependency follows.
        throw ContentError(owner.file_, where + ": " + e.what());
    }
}

std::shared_ptr<AssetRecord> AssetDatabase::Decode(const std::string& file, AssetFormat format, const std::string& type) {
    // The record's constructor is private and open to this class as a friend, which
    // std::make_shared could not use.
    std::shared_ptr<AssetRecord> rec(new AssetRecord(file, type));
    std::filesystem::path path = contentRoot() / file;
    std::string name = StemOf(file);
    // Takes the reference before the move, because obj is null afterwards. The object itself does
    // not change address.
    auto own = [&](std::unique_ptr<Object> obj) {
        rec->object_ = Ref<Object>(obj.get());
        rec->owned_ = std::move(obj);
    };

    // A sprite of a whole image is built over the shared texture record, so it uses the same
    // texture as those who load the file as "Texture2D". A 64x32 image gives the rect (0, 0, 64,
    // 32).
    if (type == "Sprite" && format == AssetFormat::Image) {
        auto texture = Load(file, "Texture2D");
        auto* tex = static_cast<Texture2D*>(texture->object());
        auto sprite = Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())));
        sprite->set_name(name);
        rec->dependencies_.push_back(std::move(texture));
        own(std::move(sprite));
        return rec;
    }
    // This record owns nothing: it points at the transform of the prefab and holds the
    // "GameObject" record, which keeps that prefab in place.
    if (type == "Transform") {
        auto prefab = Load(file, "GameObject");
        rec->object_ = Ref<Object>(static_cast<GameObject*>(prefab->object())->transform());
        rec->dependencies_.push_back(std::move(prefab));
        return rec;
    }

    // From here the type is the format's natural one, since the two other types that CanLoadAs
    // allows were handled above. The format alone decides.
    switch (format) {
        case AssetFormat::Text:
            own(std::make_unique<TextAsset>(name, ReadContentBytes(path, file)));
            break;
        case AssetFormat::Data: {
            Json doc = ReadContentJson(path, file);
            // Only the presence of "data" is checked here, not its shape. The loop below then
            // refuses further top-level keys.
            if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string() || !doc.contains("data"))
                throw ContentError(file, "a data asset is {\"type\": \"<record type>\", \"data\": {...}}");
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "type" && it.key() != "data") throw ContentError(file, "unknown key '" + it.key() + "'");
            own(std::make_unique<DataAsset>(name, doc["type"].get<std::string>(), doc["data"]));
            break;
        }
        case AssetFormat::Image: {
            std::string error;
            auto tex = Texture2D::FromImage(ReadContentBytes(path, file), name, &error);
            if (!tex) throw ContentError(file, error);
            own(std::move(tex));
            break;
        }
        case AssetFormat::Audio: {
            std::string error;
            auto clip = AudioClip::FromMp3(ReadContentBytes(path, file), name, &error);
            if (!clip) throw ContentError(file, error);
            own(std::move(clip));
            break;
        }
        case AssetFormat::Material:
            DecodeMaterial(*rec, path, name);
            break;
        case AssetFormat::Sprite:
            DecodeSprite(*rec, path, name);
            break;
        case AssetFormat::SpriteAtlas:
            DecodeAtlas(*rec, path, name);
            break;
        case AssetFormat::Template: {
            if (!Engine::HasCurrent()) throw ContentError(file, "templates load only while an engine runs");
            auto tpl = SceneLoader::LoadTemplateFile(path, name);
            // Built directly under the inactive holder, so its components are never active in the
            // scene on the way. The scene owns the result, so owned_ stays empty and Destroy goes
            // through prefab_.
            GameObject* prefab = SceneLoader::Build(*tpl, PrefabHolder()->transform());
            // The file name serves only when the template's root has no name of its own.
            if (!tpl->root().contains("name")) prefab->set_name(name);
            rec->prefab_ = Ref<GameObject>(prefab);
            rec->object_ = Ref<Object>(prefab);
            break;
        }
        default: {
            const RegisteredFormat* registered = RegisteredOf(format);
            if (!registered) throw ContentError(file, "no decoder for the file's format");
            // The context refers to locals of this call and to the record, so a decoder must not
            // keep it after it returns.
            AssetDecodeContext ctx(file, path, name, *rec, *this);
            std::unique_ptr<Asset> asset = registered->decoder(ctx);
            if (!asset) throw ContentError(file, "the decoder gave no asset");
            // A name set by the decoder wins over the one taken from the file.
            if (asset->name().empty()) asset->set_name(name);
            own(std::move(asset));
            break;
        }
    }
    return rec;
}

namespace {

// Reads one JSON object's keys against a list, with messages that name the file and the key.
struct ObjectReader {
    // Held by reference, so the JSON document must outlive the reader.
    const Json& j;
    ReadContext ctx;
    ObjectReader(const Json& json, const std::string& file, const std::string& what) : j(json) {
        ctx.file = file;
        if (!j.is_object()) ctx.Fail(what + " must be a JSON object");
    }
    // Unknown keys are errors, so a misspelled "pivto" is reported and does not silently leave the
    // default pivot in use.
    void Only(std::initializer_list<const char*> keys) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
                ctx.Fail("unknown key '" + it.key() + "'");
    }
    // A missing key and a null value both return false and leave out untouched, so the value the
    // caller put there is the default. While the value is read, ctx.where is extended for
    // messages: inside "sprite 2" the key "rect" gives "sprite 2 'rect'". It is put back
    // afterwards.
    template <class T>
    bool Read(const char* key, T& out) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return false;
        std::string outer = ctx.where;
        ctx.where = outer.empty() ? std::string("'") + key + "'" : outer + " '" + key + "'";
        FieldCodec<T>::Read(*it, out, ctx);
        ctx.where = outer;
        return true;
    }
};

// Reads the sprite keys shared by sprite files and atlas entries.
std::unique_ptr<Sprite> ReadSpriteRegion(ObjectReader& r, Texture2D* tex) {
    // The values set here are the defaults: the whole texture, a pivot in the middle and 100
    // pixels per unit.
    Rect rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    Vector2 pivot(0.5f, 0.5f);
    float ppu = 100.0f;
    Vector4 border;
    r.Read("rect", rect);
    r.Read("pivot", pivot);
    r.Read("pixelsPerUnit", ppu);
    r.Read("border", border);
    // The rect may touch the texture's edge but not cross it: with a width of 64, an xMax of 64
    // passes and 65 fails. An empty rect is refused too.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.xMax() > tex->width() ||
        rect.yMax() > tex->height())
        r.ctx.Fail("the rect lies outside the texture '" + tex->name() + "' (" + std::to_string(tex->width()) + "x" +
                   std::to_string(tex->height()) + ")");
    if (ppu <= 0) r.ctx.Fail("'pixelsPerUnit' must be above 0");
    return Sprite::Create(tex, rect, pivot, ppu, border);
}

}  // namespace

// Fills a local material first and hands it to the record last, so an error midway frees the
// half-made material and leaves the record without an object.
void AssetDatabase::DecodeMaterial(AssetRecord& rec, const std::filesystem::path& path, const std::string& name) {
    const std::string& file = rec.file_;
    Json doc = ReadContentJson(path, file);
    ObjectReader r(doc, file, "a material");
    r.Only({"shader", "keywords", "colors", "floats", "vectors", "textures"});
    auto mat = std::make_unique<Material>();
    mat->set_name(name);
    std::string shader = "Standard";
    r.Read("shader", shader);
    mat->set_shaderName(shader);
    std::vector<std::string> keywords;
    r.Read("keywords", keywords);
    mat->set_shaderKeywords(keywords);
    // Walks one group of named properties. An absent group is skipped, but null in its place is an
    // error, unlike the keys read with Read. ctx.where names the property before apply runs, so
    // both value errors and a failed texture load can say which property is meant.
    auto section = [&](const char* key, auto apply) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        if (!it->is_object()) r.ctx.Fail(std::string("'") + key + "' must be an object of named properties");
        for (auto p = it->begin(); p != it->end(); ++p) {
            r.ctx.where = std::string("'") + key + "' property '" + p.key() + "'";
            apply(p.key(), *p);
        }
        r.ctx.where.clear();
    };
    section("colors", [&](const std::string& prop, const Json& v) {
        Color c;
        FieldCodec<Color>::Read(v, c, r.ctx);
        mat->SetColor(prop, c);
    });
    section("floats", [&](const std::string& prop, const Json& v) {
        float f = 0;
        FieldCodec<float>::Read(v, f, r.ctx);
        mat->SetFloat(prop, f);
    });
    section("vectors", [&](const std::string& prop, const Json& v) {
        Vector4 vec;
        FieldCodec<Vector4>::Read(v, vec, r.ctx);
        mat->SetVector(prop, vec);
    });
    section("textures", [&](const std::string& prop, const Json& v) {
        // Null is passed on as an explicit empty texture, which differs from leaving the property
        // out.
        if (v.is_null()) {
            mat->SetTexture(prop, nullptr);
            return;
        }
        if (!v.is_string()) r.ctx.Fail("a texture is the path of an image file, or null");
        auto texture = LoadDependency(rec, v.get<std::string>(), "Texture2D", r.ctx.where);
        mat->SetTexture(prop, static_cast<Texture2D*>(texture->object()));
    });
    // The reference is taken before the move, which leaves mat null.
    rec.object_ = Ref<Object>(mat.get());
    rec.owned_ = std::move(mat);
}

void AssetDatabase::DecodeSprite(AssetRecord& rec, const std::filesystem::path& path, const std::string& name) {
    const std::string& file = rec.file_;
    Json doc = ReadContentJson(path, file);
    ObjectReader r(doc, file, "a sprite");
    r.Only({"texture", "rect", "pivot", "pixelsPerUnit", "border"});
    std::string texFile;
    // A null texture counts as missing here, because Read returns false for it.
    if (!r.Read("texture", texFile)) r.ctx.Fail("a sprite needs a \"texture\"");
    auto texture = LoadDependency(rec, texFile, "Texture2D", "'texture'");
    auto sprite = ReadSpriteRegion(r, static_cast<Texture2D*>(texture->object()));
    sprite->set_name(name);
    rec.object_ = Ref<Object>(sprite.get());
    rec.owned_ = std::move(sprite);
}

void AssetDatabase::DecodeAtlas(AssetRecord& rec, const std::filesystem::path& path, const std::string& name) {
    const std::string& file = rec.file_;
    Json doc = ReadContentJson(path, file);
    ObjectReader r(doc, file, "a sprite atlas");
    r.Only({"tag", "texture", "sprites"});
    // The tag falls back to the file's name when the key is absent.
    std::string tag = name, texFile;
    r.Read("tag", tag);
    auto atlas = std::make_unique<SpriteAtlas>(tag);
    atlas->set_name(name);
    Texture2D* tex = nullptr;
    if (r.Read("texture", texFile)) {
        // The returned record is a temporary, but LoadDependency has already put it in rec's
        // dependencies, so tex remains held after this line.
        tex = static_cast<Texture2D*>(LoadDependency(rec, texFile, "Texture2D", "'texture'")->object());
    }
    auto list = doc.find("sprites");
    if (list == doc.end() || !list->is_array()) r.ctx.Fail("a sprite atlas needs a \"sprites\" list");
    std::set<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        // Entries are counted from 0 in messages, so the first one is "sprite 0".
        std::string where = "sprite " + std::to_string(i);
        std::string spriteName;
        if (entry.is_string()) {
            // A sprite of its own file (a .sprite, or an image used whole).
            auto* s = static_cast<Sprite*>(LoadDependency(rec, entry.get<std::string>(), "Sprite", where)->object());
            spriteName = s->name();
            // This sprite belongs to its own record, held as a dependency, so the atlas is given a
            // plain pointer. Regions cut below have no record and are moved into the atlas.
            atlas->AddPacked(s);
        } else {
            ObjectReader er(entry, file, where);
            er.ctx.where = where;
            er.Only({"name", "rect", "pivot", "pixelsPerUnit", "border"});
            // The atlas texture is optional as long as the entries are paths. It is needed as soon
            // as one entry is a region.
            if (!tex) er.ctx.Fail("a region needs the atlas's \"texture\"");
            if (!er.Read("name", spriteName) || spriteName.empty()) er.ctx.Fail("a region needs a \"name\"");
            auto sprite = ReadSpriteRegion(er, tex);
            sprite->set_name(spriteName);
            atlas->Add(std::move(sprite));
        }
        // Names must be unique across both kinds of entry: "ui/star.png" takes the name "star"
        // from its file, so a region called "star" in the same atlas is refused.
        if (!names.insert(spriteName).second) throw ContentError(file, where + ": the name '" + spriteName + "' is used twice");
    }
    rec.object_ = Ref<Object>(atlas.get());
    rec.owned_ = std::move(atlas);
}

// Goes through the whole map and also drops entries whose record has gone or whose object is dead,
// so it tidies up even when it returns false after the search.
bool AssetDatabase::Unload(Object* asset) {
    // Scene objects (a template and its parts) are not unloaded, only dropped by their holders.
    if (!asset || !dynamic_cast<Asset*>(asset)) return false;
    bool found = false;
    for (auto it = shared_.begin(); it != shared_.end();) {
        // The locked pointer keeps the record in existence while Destroy runs and until its entry
        // has been judged.
        auto rec = it->second.lock();
        if (rec && rec->object() == asset) {
            rec->Destroy();
            found = true;
        }
        if (!rec || !rec->alive()) {
            it = shared_.erase(it);
        } else {
            ++it;
        }
    }
    return found;
}

// After this a file is decoded anew on its next load, even if an earlier record of it is still
// held, so two separate copies can exist.
void AssetDatabase::Clear() { shared_.clear(); }

// Counts records, not files: an image held only as a "Sprite" counts as two, the sprite and the
// texture under it. Dead entries are skipped but left in the map.
size_t AssetDatabase::LiveCount() const {
    size_t n = 0;
    for (auto& [key, weak] : shared_)
        if (auto rec = weak.lock(); rec && rec->alive()) ++n;
    return n;
}

}  // namespace engine
